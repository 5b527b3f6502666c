/*
 * Checks message, input and file dialogs in two layers. The first tests cover the decoding of
 * style numbers and filter strings, and the title and folder handling a DialogService does before
 * its Show functions are called. The QtDialogs tests then run the real dialogs, whose calls block
 * until the dialog closes. So each of them queues its action with WhenShown first and calls the
 * service second: the action runs inside the dialog's own loop, inspects it and closes it, and the
 * answer is compared afterwards.
 */
#include "DialogService.h"
#include "Application.h"
#include "QtDialogService.h"
#include "TempFolder.h"
#include "VbError.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

namespace {

using vb::MsgBoxStyle;

TEST(MsgBoxStyle, SplitsButtonsIconAndDefault) {
    struct Case {
        int style;
        QList<int> buttons;
        int icon;
        int defaultAnswer;
        // Filled in even where no Cancel button exists: Abort for 18 and No for 20 + 256.
        int cancelAnswer;
    };
    // A style is a sum of button set, icon and default position. 3 + 48 + 512 gives Yes/No/Cancel,
    // the exclamation icon and the third button as default, hence vbCancel; 18 is 2 + 16,
    // Abort/Retry/Ignore with the critical icon.
    const Case cases[] = {
        {0, {vb::vbOK}, 0, vb::vbOK, vb::vbOK},
        {16, {vb::vbOK}, vb::vbCritical, vb::vbOK, vb::vbOK},
        {1 + 32, {vb::vbOK, vb::vbCancel}, vb::vbQuestion, vb::vbOK, vb::vbCancel},
        {18, {vb::vbAbort, vb::vbRetry, vb::vbIgnore}, vb::vbCritical, vb::vbAbort, vb::vbAbort},
        {3 + 48 + 512, {vb::vbYes, vb::vbNo, vb::vbCancel}, vb::vbExclamation, vb::vbCancel, vb::vbCancel},
        {20 + 256, {vb::vbYes, vb::vbNo}, vb::vbCritical, vb::vbNo, vb::vbNo},
        {5 + 64 + 256, {vb::vbRetry, vb::vbCancel}, vb::vbInformation, vb::vbCancel, vb::vbCancel},
        // A default past the last button falls back to the first.
        {4 + 512, {vb::vbYes, vb::vbNo}, 0, vb::vbYes, vb::vbNo},
        // System-modal and foreground flags are accepted and change nothing here.
        {64 + 4096 + 65536, {vb::vbOK}, vb::vbInformation, vb::vbOK, vb::vbOK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const MsgBoxStyle s = MsgBoxStyle::Parse(c.style);
        EXPECT_EQ(s.buttons, c.buttons);
        EXPECT_EQ(s.icon, c.icon);
        EXPECT_EQ(s.defaultAnswer, c.defaultAnswer);
        EXPECT_EQ(s.cancelAnswer, c.cancelAnswer);
    }
}

TEST(MsgBoxStyle, RejectsValuesVbRejects) {
    // 6, 7 and 8 lie past the last button set, 5; 80 and 112 are 5 and 7 times 16, past the last
    // icon, 64. 5120 is 4096, accepted above, plus 1024, so one unknown bit is enough to reject
    // the whole sum.
    for (int style : {6, 7, 80, 112, 1024 * 4 + 1024, -1, 8}) {
        SCOPED_TRACE(style);
        try {
            MsgBoxStyle::Parse(style);
            // ADD_FAILURE records the failure without leaving the loop, so the remaining values
            // are still tried.
            ADD_FAILURE() << "accepted";
        } catch (const vb::VbError& e) {
            // 5 is VB's "Invalid procedure call or argument".
            EXPECT_EQ(e.Number, 5);
        }
    }
}

TEST(FileDialogFilters, TurnsVbFiltersIntoQtFilters) {
    // Descriptions and patterns alternate between the bars. The blank before the bar is not
    // doubled when the pattern is appended in brackets.
    EXPECT_EQ(vb::FileDialogFilters(QStringLiteral("Base de Datos de Microsoft Access |*.MDB")),
              QStringList{QStringLiteral("Base de Datos de Microsoft Access (*.MDB)")});
    // A description that already ends in its pattern does not get it twice, semicolons between
    // patterns become blanks, and the closing bar adds no third entry.
    EXPECT_EQ(vb::FileDialogFilters(QStringLiteral("Texto (*.txt)|*.txt|Todos|*.log;*.ini|")),
              (QStringList{QStringLiteral("Texto (*.txt)"), QStringLiteral("Todos (*.log *.ini)")}));
    // A description without its pattern still lists every file.
    EXPECT_EQ(vb::FileDialogFilters(QStringLiteral("Todo")), QStringList{QStringLiteral("Todo (*)")});
    EXPECT_TRUE(vb::FileDialogFilters(QString()).isEmpty());
}

TEST(DialogService, EmptyTitleIsTheApplicationTitle) {
    // Overrides only the Show functions, so what it records is the title or folder after the
    // public MsgBox, InputBox and GetOpenFileName have worked on it.
    struct Recorder : vb::DialogService {
        QString title;
        QString folder;
        int ShowMsgBox(const QString&, int, const QString& t) override {
            title = t;
            return vb::vbOK;
        }
        QString ShowInputBox(const QString&, const QString& t, const QString&) override {
            title = t;
            return {};
        }
        QString ShowOpenFile(const QString&, const QString&, const QString& f) override {
            folder = f;
            return {};
        }
    } recorder;

    // The provider is shared by all services, not held by the recorder, which is why it is cleared
    // again further down.
    vb::SetDefaultTitleProvider([] { return QStringLiteral("Consulta de Asientos"); });
    recorder.MsgBox(QStringLiteral("x"), vb::vbInformation);
    EXPECT_EQ(recorder.title, QStringLiteral("Consulta de Asientos"));
    recorder.InputBox(QStringLiteral("x"));
    EXPECT_EQ(recorder.title, QStringLiteral("Consulta de Asientos"));
    recorder.MsgBox(QStringLiteral("x"), 0, QStringLiteral("Aviso al Usuario"));
    EXPECT_EQ(recorder.title, QStringLiteral("Aviso al Usuario"));

    // With no provider set, the title comes from Qt's application name.
    vb::SetDefaultTitleProvider({});
    QCoreApplication::setApplicationName(QStringLiteral("consulta"));
    recorder.MsgBox(QStringLiteral("x"));
    EXPECT_EQ(recorder.title, QStringLiteral("consulta"));

    // The folder arrives with VB's backslashes and reaches the dialog with Qt's forward slashes.
    recorder.GetOpenFileName({}, {}, QStringLiteral("C:\\datos\\bases"));
    EXPECT_EQ(recorder.folder, QStringLiteral("C:/datos/bases"));
}

// ---- The Qt dialogs, driven offscreen from inside their own event loop.

template <class Dialog, class Action>
void WhenShown(Action action) {
    // A zero timer fires only once an event loop runs, here the one the modal dialog starts. The
    // action is copied into the timer because WhenShown returns long before that.
    QTimer::singleShot(0, [action] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // ASSERT_NE returns from this lambda alone, not from the test; it keeps a null dialog from
        // reaching the action.
        ASSERT_NE(dialog, nullptr) << "no dialog of the expected type is up";
        action(dialog);
    });
}

QPushButton* ButtonWithText(QMessageBox* box, const QString& text) {
    for (QAbstractButton* b : box->buttons())
        if (b->text() == text) return qobject_cast<QPushButton*>(b);
    return nullptr;
}

// Captions left to right, as the user sees them.
QStringList VisibleCaptions(QMessageBox* box) {
    // buttons() promises no screen order, so the captions are sorted by the x of each button's
    // left edge. That needs a box already laid out, hence the call from within WhenShown.
    QList<QAbstractButton*> buttons = box->buttons();
    std::sort(buttons.begin(), buttons.end(), [](QAbstractButton* a, QAbstractButton* b) {
        return a->mapToGlobal(QPoint()).x() < b->mapToGlobal(QPoint()).x();
    });
    QStringList captions;
    for (QAbstractButton* b : buttons) captions << b->text();
    return captions;
}

class QtDialogs : public ::testing::Test {
protected:
    // The dialogs member is built before SetUp runs, so the service's constructor cannot count on
    // this call having made the application.
    void SetUp() override { vqtest::EnsureApplication(); }
    vb::QtDialogService dialogs;
};

TEST_F(QtDialogs, MessageBoxShowsVbButtonsAndReturnsTheClickedAnswer) {
    struct Case {
        int style;
        QStringList captions;
        QMessageBox::Icon icon;
        QString defaultCaption;
        QString click;
        int answer;
    };
    // From the second row on, the caption clicked differs from the default one, so an answer that
    // merely echoed the default would fail. Style 18 comes twice to click both of its other
    // buttons.
    const Case cases[] = {
        {0, {"Aceptar"}, QMessageBox::NoIcon, "Aceptar", "Aceptar", vb::vbOK},
        {1 + 32, {"Aceptar", "Cancelar"}, QMessageBox::Question, "Aceptar", "Cancelar", vb::vbCancel},
        {18, {"Anular", "Reintentar", "Omitir"}, QMessageBox::Critical, "Anular", "Reintentar", vb::vbRetry},
        {18, {"Anular", "Reintentar", "Omitir"}, QMessageBox::Critical, "Anular", "Omitir", vb::vbIgnore},
        {3 + 48 + 512, {"Sí", "No", "Cancelar"}, QMessageBox::Warning, "Cancelar", "No", vb::vbNo},
        {20 + 256, {"Sí", "No"}, QMessageBox::Critical, "No", "Sí", vb::vbYes},
        {5 + 64 + 256,
         {"Reintentar", "Cancelar"},
         QMessageBox::Information,
         "Cancelar",
         "Reintentar",
         vb::vbRetry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        // Capturing c by reference holds because MsgBox returns only after the box has closed,
        // within the same turn of the loop.
        WhenShown<QMessageBox>([&c](QMessageBox* box) {
            EXPECT_EQ(box->windowTitle(), QStringLiteral("Aviso al Usuario"));
            // The CR LF passed in has become a single line feed, while the tag's characters come
            // back unchanged.
            EXPECT_EQ(box->text(), QStringLiteral("Primera línea\nsegunda <b>línea</b>"));
            EXPECT_EQ(VisibleCaptions(box), c.captions);
            EXPECT_EQ(box->icon(), c.icon);
            ASSERT_NE(box->defaultButton(), nullptr);
            EXPECT_EQ(box->defaultButton()->text(), c.defaultCaption);
            QPushButton* button = ButtonWithText(box, c.click);
            // If the caption is missing the box is rejected instead, since MsgBox would otherwise
            // keep waiting.
            if (button)
                button->click();
            else
                box->reject();
        });
        EXPECT_EQ(dialogs.MsgBox(QStringLiteral("Primera línea\r\nsegunda <b>línea</b>"), c.style,
                                 QStringLiteral("Aviso al Usuario")),
                  c.answer);
    }
}

TEST_F(QtDialogs, EscapeCancelsOnlyBoxesThatCanBeCancelled) {
    // Esc on Yes/No/Cancel answers Cancel.
    WhenShown<QMessageBox>([](QMessageBox* box) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &esc);
        // sendEvent delivers at once, so the box's state can be read on the next line. Should Esc
        // have done nothing, clicking another button ends the wait and the test fails rather than
        // hangs.
        if (box->isVisible()) {
            ADD_FAILURE() << "Esc left the box up";
            ButtonWithText(box, QStringLiteral("Sí"))->click();
        }
    });
    EXPECT_EQ(dialogs.MsgBox(QStringLiteral("¿Guardar?"), vb::vbYesNoCancel), vb::vbCancel);

    // Esc and the close button leave Yes/No up; the user must choose.
    WhenShown<QMessageBox>([](QMessageBox* box) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &esc);
        box->close();
        // EXPECT rather than ASSERT, so that the click below still runs and lets MsgBox return.
        EXPECT_TRUE(box->isVisible());
        ButtonWithText(box, QStringLiteral("No"))->click();
    });
    EXPECT_EQ(dialogs.MsgBox(QStringLiteral("¿Borrar?"), vb::vbYesNo), vb::vbNo);
}

TEST_F(QtDialogs, InputBoxGivesTheTextOrEmptyOnCancel) {
    WhenShown<QInputDialog>([](QInputDialog* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Carga de Datos"));
        EXPECT_EQ(box->labelText(), QStringLiteral("Ingrese la Cantidad del Articulo..."));
        EXPECT_EQ(box->textValue(), QStringLiteral("1"));
        EXPECT_EQ(box->okButtonText(), QStringLiteral("Aceptar"));
        EXPECT_EQ(box->cancelButtonText(), QStringLiteral("Cancelar"));
        // The decimal comma must come back as typed: the answer is text and is not read as a
        // number.
        box->setTextValue(QStringLiteral("12,5"));
        box->accept();
    });
    EXPECT_EQ(dialogs.InputBox(QStringLiteral("Ingrese la Cantidad del Articulo..."),
                               QStringLiteral("Carga de Datos"), QStringLiteral("1")),
              QStringLiteral("12,5"));

    WhenShown<QInputDialog>([](QInputDialog* box) {
        // Neither this text nor the initial "x" may come back after a cancel.
        box->setTextValue(QStringLiteral("typed then cancelled"));
        box->reject();
    });
    // QString compares null and empty as equal, so either one passes.
    EXPECT_EQ(dialogs.InputBox(QStringLiteral("Clave"), QStringLiteral("Acceso"), QStringLiteral("x")),
              QString());
}

TEST_F(QtDialogs, OpenFileDialogReturnsTheChosenFileOrEmpty) {
    vqtest::TempFolder folder;
    QFile file(folder.file(QStringLiteral("demo.mdb")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An empty file is enough: it only has to exist for the dialog to accept it.
    file.close();

    WhenShown<QFileDialog>([&folder](QFileDialog* box) {
        EXPECT_EQ(box->windowTitle(), QStringLiteral("Buscar Base de Datos"));
        EXPECT_EQ(box->nameFilters(),
                  QStringList{QStringLiteral("Base de Datos de Microsoft Access (*.MDB)")});
        // Canonical paths are compared because the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(box->directory()).canonicalPath(), QDir(folder.path()).canonicalPath());
        box->selectFile(folder.file(QStringLiteral("demo.mdb")));
        static_cast<QDialog*>(box)->accept();  // QFileDialog hides accept()
    });
    const QString chosen =
        dialogs.GetOpenFileName(QStringLiteral("Buscar Base de Datos"),
                                QStringLiteral("Base de Datos de Microsoft Access |*.MDB"), folder.path());
    // canonicalFilePath is empty for a file that does not exist, so a cancelled or wrong choice
    // cannot match.
    EXPECT_EQ(QFileInfo(chosen).canonicalFilePath(),
              QFileInfo(folder.file(QStringLiteral("demo.mdb"))).canonicalFilePath());

    WhenShown<QFileDialog>([](QFileDialog* box) { box->reject(); });
    EXPECT_EQ(dialogs.GetOpenFileName(QStringLiteral("Buscar"), {}, folder.path()), QString());
}

}  // namespace
