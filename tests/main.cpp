// The test programs' main: an isolated settings sandbox and a widget
// application on the offscreen platform, then GoogleTest.

#include "TestEnvironment.h"

#include <QApplication>
#include <QStandardPaths>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    TestEnvironment::isolate();
    if (qEnvironmentVariableIsEmpty("TRASSOMAT_CLI"))
        qputenv("TRASSOMAT_CLI", TRASSOMAT_CLI_PATH);
    if (qEnvironmentVariableIsEmpty("TRASSOMAT_GUI"))
        qputenv("TRASSOMAT_GUI", TRASSOMAT_GUI_PATH);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Tannwald"));
    QApplication::setApplicationName(QStringLiteral("Trassomat"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
