// minimal_window: the floor for the desktop's start-up time: a Qt Widgets
// program that shows an empty main window, waits for its first paint and
// exits.
#include <QApplication>
#include <QMainWindow>

namespace {

class PaintedWindow : public QMainWindow {
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        QMainWindow::paintEvent(event);
        painted = true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PaintedWindow window;
    window.resize(1024, 768);
    window.show();
    while (!window.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
    return 0;
}
