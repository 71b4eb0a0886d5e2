// The test programs' main: an isolated settings sandbox and a widget
// application on the offscreen platform, then GoogleTest.

#include "platform/testsupport/TestEnvironment.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TestEnvironment::isolate();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tannwald"));
    QApplication::setApplicationName(QStringLiteral("Trassomat"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
