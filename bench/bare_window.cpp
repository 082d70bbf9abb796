// SPDX-License-Identifier: GPL-3.0-or-later
// The baseline: the least a Qt Widgets program can show, one maximised window
// holding one label. Pressed "d", it asks for a number in a standard Qt input
// dialog made on the spot, as a program with no work of its own would: the
// time from that key to the dialog's first frame is what the window system
// and the window manager take to show any new window.
#include <QApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class BareWindow : public QWidget {
protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_D)
            return QWidget::keyPressEvent(event);
        QInputDialog::getText(this, QStringLiteral("Velmora"), QStringLiteral("Capitale iniziale"));
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("FINESTRA QT DI CONFRONTO"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Velmora")));
    window.showMaximized();
    return app.exec();
}
