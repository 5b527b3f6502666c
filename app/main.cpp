#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Until the journal-entry query form exists the program shows what it is.
    QLabel label(QStringLiteral("Consulta de asientos: el formulario principal aún no está disponible."));
    label.setWindowTitle(QStringLiteral("Consulta de Asientos"));
    label.setMargin(24);
    label.show();
    return app.exec();
}
