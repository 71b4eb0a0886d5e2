// The floor of bench/startup-bench.sh: a bare Qt widgets window, shown and
// ended the moment it is on the screen, as trassomat does with
// TRASSOMAT_BENCH_FIRST_EXPOSE. Prints the monotonic clock in nanoseconds.
// With --text it shows one line of text, which costs what any window with
// text pays and the bare one does not: the font configuration and the fonts.

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

class FirstExposeExit : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("first expose %lld\n",
                        static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.resize(640, 480);
    if (argc > 1 && QByteArrayView(argv[1]) == "--text")
        (new QLabel(QStringLiteral("Überlandleitung"), &window))->move(20, 20);
    window.show();
    FirstExposeExit filter;
    window.windowHandle()->installEventFilter(&filter);
    return app.exec();
}
