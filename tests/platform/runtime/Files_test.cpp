/*
 * Checks VB-style file access on real files in a temporary folder: name lookup that ignores case,
 * sequential text files and files of fixed-length records. Several tests write through one class
 * and compare the raw bytes through bytesOf, so encoding, line ends and padding are covered as
 * well as the round trip. SequentialReader works on a byte buffer alone, while RecordLayout and
 * Record turn named fields into the bytes that RandomFile stores. Open files are tracked across
 * objects, so a writer must be closed or leave its scope before the same file is opened again.
 */
#include "Files.h"
#include "ErrorOf.h"
#include "TempFolder.h"
#include "VbError.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>
#include <random>

using vb::FileMode;
using vb::RandomFile;
using vb::Record;
using vb::RecordLayout;
using vb::SequentialFile;
using vb::SequentialReader;
using vb::Variant;

using vqtest::ErrorOf;

namespace {

// The marker makes a file that cannot be opened fail the comparison visibly, where an empty array
// would look like an empty file.
QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE returns from this function only, so the calling test goes on after a failure. The
// file is flushed and closed when f leaves the scope, which lets callers read it at once.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The layout of the lookup-definition records (CONSULTAS.TVX).
RecordLayout consultaLayout() {
    // The fields follow each other without gaps at offsets 0, 100, 200, 700 and 1200, which makes
    // 1202 bytes. The record test below slices the file by these offsets.
    return RecordLayout()
        .Text("Titulo", 100)
        .Text("Tabla", 100)
        .Text("Campos", 500)
        .Text("Condicion", 500)
        .Text("FinRegistro", 2);
}

}  // namespace

// --- names

TEST(FileNames, ExistingNamesAreFoundWithoutRegardToCase) {
    vqtest::TempFolder dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("Img_Menu"));
    writeBytes(dir.file("consultas.tvx"), "x");
    writeBytes(dir.file("Img_Menu/nuevo.png"), "x");

    // Both kinds of slash are accepted, and the result carries the name as it is spelled on disk.
    EXPECT_EQ(vb::ResolvePath(dir.path() + "\\CONSULTAS.TVX"), dir.file("consultas.tvx"));
    EXPECT_EQ(vb::ResolvePath(dir.path() + "/img_menu\\NUEVO.png"), dir.file("Img_Menu/nuevo.png"));
    // New names keep the case as written, also below a folder matched by case.
    EXPECT_EQ(vb::ResolvePath(dir.path() + "\\IMG_MENU\\Otro.PNG"), dir.file("Img_Menu/Otro.PNG"));
    // Once a part is not found, the rest is kept as written and only its separators change.
    EXPECT_EQ(vb::ResolvePath(dir.path() + "\\No\\Existe.txt"), dir.path() + "/No/Existe.txt");
    EXPECT_EQ(vb::ResolvePath("C:\\Temp\\TVERR.LOG"), "C:/Temp/TVERR.LOG");
    EXPECT_TRUE(vb::FileExists(dir.path() + "\\Consultas.TVX"));
    EXPECT_FALSE(vb::FileExists(dir.path() + "\\IMG_MENU")) << "a folder is not a file";
    EXPECT_TRUE(vb::FolderExists(dir.path() + "\\IMG_MENU"));

    // A file opened under another case writes the existing file.
    {
        // The inner scope closes the file, so the text is on disk before the bytes are compared.
        SequentialFile f(dir.path() + "\\CONSULTAS.TVX", FileMode::Output);
        f.Print("y");
    }
    EXPECT_EQ(bytesOf(dir.file("consultas.tvx")), QByteArray("y\r\n"));
    // This needs a case-sensitive file system, where the two spellings are separate files.
    EXPECT_FALSE(QFile::exists(dir.file("CONSULTAS.TVX")));
}

TEST(FileNames, KillNameAndFileLen) {
    vqtest::TempFolder dir;
    writeBytes(dir.file("CONSULTASLEN.AUX"), "abc");
    writeBytes(dir.file("consultaslen.tvx"), "old");
    // The old file has to go first, because Name refuses a target that exists, as the 58 case
    // below shows.
    vb::Kill(dir.path() + "\\ConsultasLen.TVX");
    vb::Name(dir.path() + "\\CONSULTASLEN.AUX", dir.path() + "\\CONSULTASLEN.TVX");
    EXPECT_EQ(bytesOf(dir.file("CONSULTASLEN.TVX")), QByteArray("abc"));
    EXPECT_EQ(vb::FileLen(dir.path() + "/consultaslen.tvx"), 3);

    writeBytes(dir.file("otro"), "");
    // Both failing Name calls must leave otro in place, since the second one uses it again. A
    // folder is reported as a missing file (53) by Kill, but as an access error (75) by
    // ReadAllBytes.
    const struct {
        const char* what;
        std::function<void()> call;
        long number;
    } cases[] = {
        {"kill missing", [&] { vb::Kill(dir.file("nada")); }, 53},
        {"kill a folder", [&] { vb::Kill(dir.path()); }, 53},
        {"name missing", [&] { vb::Name(dir.file("nada"), dir.file("x")); }, 53},
        {"name over an existing file", [&] { vb::Name(dir.file("otro"), dir.file("consultaslen.TVX")); }, 58},
        {"name into a missing folder", [&] { vb::Name(dir.file("otro"), dir.file("no/x")); }, 76},
        {"length of a missing file", [&] { vb::FileLen(dir.file("nada")); }, 53},
        {"read a missing file", [&] { vb::ReadAllBytes(dir.file("nada")); }, 53},
        {"read a folder", [&] { vb::ReadAllBytes(dir.path()); }, 75},
    };
    for (const auto& tc : cases) EXPECT_EQ(ErrorOf(tc.call), tc.number) << tc.what;
}

// --- sequential files

TEST(SequentialFile, PrintAndWriteProduceCp1252LinesEndedByCrLf) {
    vqtest::TempFolder dir;
    const QString path = dir.file("BASES.TXT");
    {
        // This scope must end before the file is reopened for Append, since a second writer on an
        // open file raises error 55.
        SequentialFile f(path, FileMode::Output);
        f.Print("VENTAS / SRV01,ventas,ventas,clave,srv01");
        // The pieces join on one line until the empty Print ends it.
        f.PrintNoNewline("Año ");
        f.PrintNoNewline("€");
        f.Print();
        f.Write({Variant("VT_CLIENTES"), Variant("1529.188|1575.081|")});
    }
    {
        SequentialFile f(path, FileMode::Append);
        f.Print("fin");
    }
    // In code page 1252 ñ is the single byte F1 and the euro sign 80; UTF-8 would need more bytes
    // for each.
    EXPECT_EQ(bytesOf(path), QByteArray("VENTAS / SRV01,ventas,ventas,clave,srv01\r\n"
                                        "A\xF1o \x80\r\n"
                                        "\"VT_CLIENTES\",\"1529.188|1575.081|\"\r\n"
                                        "fin\r\n"));
}

TEST(SequentialFile, WriteFieldFormatsEachTypeLikeVb) {
    // Numbers use a point and no zero before it, with at most 15 significant digits for a Double.
    // Quotes inside text are not doubled. Currency counts ten-thousandths, so -12345 is -1.2345. A
    // date at midnight loses its time, and a time on day zero loses its date.
    const struct {
        Variant value;
        const char* text;
    } cases[] = {
        {Variant("a, \"b\""), "\"a, \"b\"\""},
        {Variant(), ""},
        {Variant::Null(), "#NULL#"},
        {Variant(true), "#TRUE#"},
        {Variant(false), "#FALSE#"},
        {Variant::Integer(-7), "-7"},
        {Variant(1234567), "1234567"},
        {Variant(1529.188), "1529.188"},
        {Variant(0.5), ".5"},
        {Variant(-0.25), "-.25"},
        {Variant(1e15), "1E+15"},
        {Variant(0.00001), "1E-05"},
        {Variant(1.0 / 3.0), ".333333333333333"},
        {Variant::Single(1.1f), "1.1"},
        {Variant(vb::Currency{-12345}), "-1.2345"},
        {Variant(vb::Currency{10000}), "1"},
        {Variant(vb::Currency{5000}), ".5"},
        {Variant(QDateTime(QDate(2024, 3, 1), QTime(14, 7, 9))), "#2024-03-01 14:07:09#"},
        {Variant(QDate(2024, 3, 1)), "#2024-03-01#"},
        {Variant(QDateTime(QDate(1899, 12, 30), QTime(10, 0))), "#10:00:00#"},
    };
    for (const auto& tc : cases) EXPECT_EQ(vb::WriteField(tc.value), QString::fromUtf8(tc.text)) << tc.text;
}

TEST(SequentialReader, LineInputEndsLinesAtCrLfLfOrLoneCr) {
    // CR LF counts as one ending, so the doubled pair yields a single empty line. The last line
    // needs no ending.
    SequentialReader r("uno\r\ndos\ntres\rcuatro\r\n\r\nA\xF1o");
    QStringList lines;
    while (!r.atEnd()) lines << r.LineInput();
    EXPECT_EQ(lines, (QStringList{"uno", "dos", "tres", "cuatro", "", "Año"}));
    EXPECT_EQ(ErrorOf([&] { r.LineInput(); }), 62);
}

TEST(SequentialReader, InputReadsCommaAndLineSeparatedFields) {
    // Registered-databases lines; the second starts after a lone CR, as the writer leaves it.
    SequentialReader r(
        "VENTAS / SRV01, ventas ,ventas,x9,srv01\rCOMPRAS / SRV02,compras,compras,y8,#srv02:1433\r\n");
    // Blanks around an unquoted field are dropped, and the lone CR ends the fifth field, so the
    // next call starts at COMPRAS.
    EXPECT_EQ(r.Input(5), (QStringList{"VENTAS / SRV01", "ventas", "ventas", "x9", "srv01"}));
    EXPECT_EQ(r.Input(5), (QStringList{"COMPRAS / SRV02", "compras", "compras", "y8", "#srv02:1433"}));
    // The final CR LF is consumed with the last field; otherwise a loop on atEnd would attempt one
    // more read and raise 62.
    EXPECT_TRUE(r.atEnd());
    EXPECT_EQ(ErrorOf([&] { r.InputField(); }), 62);

    // Quoted fields keep commas and blanks; text after the closing quote is dropped.
    SequentialReader q("\"V_MA, X\" , \" 1529.188|\"junk,,\"sin cierre");
    // The comma inside V_MA, X belongs to its field, and so does the blank before 1529.188. Two
    // commas in a row give an empty field, and a quote that is not closed runs to the end of the
    // text.
    EXPECT_EQ(q.Input(4), (QStringList{"V_MA, X", " 1529.188|", "", "sin cierre"}));
    EXPECT_TRUE(q.atEnd());
}

TEST(SequentialFile, WriteThenInputRoundTripsTheWidthFile) {
    vqtest::TempFolder dir;
    const QString path = dir.file("CONSULTASLEN.TVX");
    {
        SequentialFile f(path, FileMode::Output);
        f.Write({Variant("MA_CUENTAS"), Variant("1354.115|1079.327|")});
        f.Write({Variant("v_mv_tropa"), Variant("419.8328|")});
    }
    // Each Write made one line of two fields, so the loop reads in pairs and ends only if Eof is
    // true right after the last line ending.
    SequentialFile f(path, FileMode::Input);
    QStringList fields;
    while (!f.Eof()) fields << f.Input(2);
    EXPECT_EQ(fields, (QStringList{"MA_CUENTAS", "1354.115|1079.327|", "v_mv_tropa", "419.8328|"}));
    EXPECT_EQ(f.LOF(), bytesOf(path).size());
}

TEST(SequentialFile, OpenAndModeErrorsCarryVbNumbers) {
    vqtest::TempFolder dir;
    writeBytes(dir.file("datos.txt"), "linea\r\n");
    const QString datos = dir.file("datos.txt");
    // The cases share datos.txt, and the checks after the loop expect its content untouched, so no
    // refused open may write to it or cut it.
    const struct {
        const char* what;
        std::function<void()> call;
        long number;
    } cases[] = {
        {"input of a missing file", [&] { SequentialFile(dir.file("nada.txt"), FileMode::Input); }, 53},
        {"input in a missing folder", [&] { SequentialFile(dir.file("no/nada.txt"), FileMode::Input); }, 76},
        {"output in a missing folder", [&] { SequentialFile(dir.file("no/x.txt"), FileMode::Output); }, 76},
        {"input of a folder", [&] { SequentialFile(dir.path(), FileMode::Input); }, 75},
        {"output onto a folder", [&] { SequentialFile(dir.path(), FileMode::Append); }, 75},
        {"empty name", [&] { SequentialFile("  ", FileMode::Input); }, 52},
        {"print to an input file",
         [&] {
             SequentialFile f(datos, FileMode::Input);
             f.Print("x");
         },
         54},
        {"line input from an output file",
         [&] {
             SequentialFile f(dir.file("nuevo.txt"), FileMode::Output);
             f.LineInput();
         },
         54},
        {"use after close",
         [&] {
             SequentialFile f(datos, FileMode::Input);
             // The object outlives its file: after Close the read raises 52, the same number as a
             // blank name, and not the mode error 54.
             f.Close();
             f.LineInput();
         },
         52},
        {"second writer on the same file",
         [&] {
             SequentialFile a(datos, FileMode::Append);
             // The name differs in case, so the check for an open file has to compare resolved
             // paths. It also has to come before the open, because Output would empty the file.
             SequentialFile b(dir.path() + "\\DATOS.TXT", FileMode::Output);
         },
         55},
        {"reader while a writer has it",
         [&] {
             SequentialFile a(datos, FileMode::Append);
             SequentialFile b(datos, FileMode::Input);
         },
         55},
        {"line input past the end",
         [&] {
             SequentialFile f(datos, FileMode::Input);
             // The file has one line, which this call consumes; the next one finds the end and
             // raises 62.
             f.LineInput();
             f.LineInput();
         },
         62},
    };
    for (const auto& tc : cases) EXPECT_EQ(ErrorOf(tc.call), tc.number) << tc.what;

    // Two readers may share a file, and a failed Open leaves nothing behind.
    SequentialFile a(datos, FileMode::Input);
    // Opening works here because the writers in the table were released as their scopes ended,
    // even where the second constructor raised an error.
    SequentialFile b(datos, FileMode::Input);
    EXPECT_EQ(b.LineInput(), "linea");
    EXPECT_EQ(bytesOf(datos), QByteArray("linea\r\n")) << "no failed open may truncate the file";
}

TEST(SequentialFile, CloseAllFilesClosesEveryOpenFile) {
    vqtest::TempFolder dir;
    SequentialFile a(dir.file("a.txt"), FileMode::Output);
    SequentialFile b(dir.file("b.txt"), FileMode::Append);
    a.Print("1");
    // Both objects are still in scope, so the files are closed behind them and the text printed to
    // a must reach the disk now.
    vb::CloseAllFiles();
    EXPECT_FALSE(a.isOpen());
    EXPECT_FALSE(b.isOpen());
    EXPECT_EQ(bytesOf(dir.file("a.txt")), QByteArray("1\r\n"));
    SequentialFile again(dir.file("a.txt"), FileMode::Output);  // no longer counts as open
}

// --- random-access files

TEST(RandomFile, WritesFixedRecordsAndReadsThemBack) {
    vqtest::TempFolder dir;
    const QString path = dir.file("consultas.tvx");
    const RecordLayout layout = consultaLayout();
    // Later offsets and divisions use 1202 directly, so the test stops here if the layout changes.
    ASSERT_EQ(layout.length(), 1202);
    {
        RandomFile f(path, layout.length());
        for (const char* tabla : {"V_MA_ARTICULOS", "MA_CUENTAS", "V_TA_Tareas  "}) {
            Record r(layout);
            r.SetText("Titulo", "TÍTULO");
            r.SetText("Tabla", tabla);
            r.SetText("Campos", "|DESCRIPCION|CODIGO|");
            r.SetText("Condicion", "");
            r.SetText("FinRegistro", "\r\n");
            // This is the number of the next free record: lengths 0, 1202 and 2404 give 1, 2 and
            // 3. It relies on LOF counting the records already put while the file is still open.
            f.Put(f.LOF() / 1202 + 1, r);
        }
        EXPECT_EQ(f.recordCount(), 3);
    }
    const QByteArray bytes = bytesOf(path);
    ASSERT_EQ(bytes.size(), 3 * 1202);
    // The second record starts at byte 1202, and Í is the single byte CD in code page 1252.
    EXPECT_EQ(bytes.mid(1202, 6), QByteArray("T\xCDTULO"));
    EXPECT_EQ(bytes.mid(1202 + 100, 100), QByteArray("MA_CUENTAS").leftJustified(100, ' '));
    // Condicion starts at offset 700 and was set to no text, so it is 500 blanks; the CR LF of
    // FinRegistro follows at 1200.
    EXPECT_EQ(bytes.mid(1202 + 700, 502), QByteArray(500, ' ') + "\r\n");

    RandomFile f(dir.path() + "\\CONSULTAS.TVX", 1202);  // found whatever the case
    // Get also moves the file on, so the later call without a number returns record 3.
    const Record second = f.Get(2, layout);
    EXPECT_EQ(second.Text("Tabla").trimmed(), "MA_CUENTAS");
    EXPECT_EQ(second.Text("campos").size(), 500) << "fixed strings keep their padding";
    EXPECT_EQ(Record(layout, f.Get()).Text("Tabla").trimmed(), "V_TA_Tareas")
        << "Get without a number reads on";
    // Reading the last whole record does not set Eof; it takes a read that comes up short, such as
    // record 4 below.
    EXPECT_FALSE(f.Eof());
    EXPECT_EQ(f.Get(4), QByteArray(1202, '\0')) << "past the end reads as an empty record";
    EXPECT_TRUE(f.Eof());
}

TEST(RandomFile, PartialRecordsAreReadPaddedAndOverwrittenByTheNextPut) {
    vqtest::TempFolder dir;
    const QString path = dir.file("c.tvx");
    // With records of 10 bytes, these 14 bytes are one whole record and 4 bytes of a second.
    writeBytes(path, QByteArray(10, 'a') + QByteArray(4, 'b'));
    RandomFile f(path, 10);
    EXPECT_EQ(f.recordCount(), 1);
    // The missing bytes are filled with zeros, not with the blanks used for text fields.
    EXPECT_EQ(f.Get(2), QByteArray("bbbb") + QByteArray(6, '\0'));
    EXPECT_TRUE(f.Eof());
    // 14 / 10 + 1 = 2, so the partial record is replaced. The two bytes are filled with zeros up
    // to 10, which leaves nothing of the old b's.
    f.Put(f.LOF() / 10 + 1, "cc");
    f.Put(4, "dddddddddd");  // leaves a gap of zeros at record 3
    // Closing first makes sure the records are on disk when bytesOf opens the file separately.
    f.Close();
    EXPECT_EQ(bytesOf(path),
              QByteArray(10, 'a') + "cc" + QByteArray(8, '\0') + QByteArray(10, '\0') + QByteArray(10, 'd'));
}

TEST(RandomFile, RecordsHoldLittleEndianNumbersAndCutText) {
    // Integer takes 2 bytes, Long 4 and the text 4, packed without alignment into 10.
    const RecordLayout layout = RecordLayout().Integer("Nro").Long("Total").Text("Nombre", 4);
    Record r(layout);
    EXPECT_EQ(r.bytes(), QByteArray(10, '\0')) << "a new record is zero bytes";
    r.SetInteger("Nro", -2);
    r.SetLong("Total", 0x01020304);
    r.SetText("Nombre", "Peñalosa");
    // -2 is stored as FE FF, low byte first, and the name is cut to its first four characters at
    // one byte each. The literal is split because an a right after \xF1 would be taken as another
    // hex digit.
    EXPECT_EQ(r.bytes(), QByteArray("\xFE\xFF\x04\x03\x02\x01Pe\xF1"
                                    "a",
                                    10));
    // The shorter text is filled with blanks, so no letters of the earlier name remain. Field
    // names ignore case.
    r.SetText("nombre", "ab");
    EXPECT_EQ(r.Text("NOMBRE"), "ab  ");
    const Record back(layout, r.bytes());
    EXPECT_EQ(back.Integer("Nro"), -2);
    EXPECT_EQ(back.Long("Total"), 0x01020304);
    // Reading a number field as text is a type mismatch (13), while an unknown field name is an
    // invalid call (5).
    EXPECT_EQ(ErrorOf([&] { r.Text("Nro"); }), 13);
    EXPECT_EQ(ErrorOf([&] { r.Text("Nada"); }), 5);
}

TEST(RandomFile, ErrorsCarryVbNumbers) {
    vqtest::TempFolder dir;
    const QString path = dir.file("r.dat");
    // Records count from 1, so 0 and -1 are both bad numbers (63). The file does not exist at the
    // first case, yet the error is not 53: unlike Input, opening for records accepts a missing
    // file. The temporaries are closed as each call ends, so the cases do not block each other.
    const struct {
        const char* what;
        std::function<void()> call;
        long number;
    } cases[] = {
        {"record 0", [&] { RandomFile(path, 8).Get(0); }, 63},
        {"negative record", [&] { RandomFile(path, 8).Put(-1, "x"); }, 63},
        {"record too long", [&] { RandomFile(path, 8).Put(1, QByteArray(9, 'x')); }, 59},
        {"zero length", [&] { RandomFile(path, 0); }, 5},
        {"missing folder", [&] { RandomFile(dir.file("no/r.dat"), 8); }, 76},
        {"a folder", [&] { RandomFile(dir.path(), 8); }, 75},
        {"random while a writer has it",
         [&] {
             SequentialFile w(path, FileMode::Output);
             RandomFile r(path, 8);
         },
         55},
    };
    for (const auto& tc : cases) EXPECT_EQ(ErrorOf(tc.call), tc.number) << tc.what;
}

// --- bad input never crashes a reader

namespace {
// Random bytes biased towards the characters the readers treat specially.
QByteArray randomBuffer(std::mt19937& rng, const QByteArray& special) {
    // The length runs from 0 to 299, so empty input is covered as well.
    QByteArray b(int(rng() % 300), '\0');
    // About two bytes in three come from the special set, and the rest can be any value.
    for (char& c : b) c = rng() % 3 ? special[rng() % special.size()] : char(rng() & 0xFF);
    return b;
}
}  // namespace

TEST(SequentialReader, RandomInputGivesWellFormedFieldsOrError62) {
    std::mt19937 rng(20240301);
    for (int i = 0; i < 2000; ++i) {
        const QByteArray buf = randomBuffer(rng, QByteArray(",\"\r\n \tab\xF1"));
        SequentialReader lines(buf);
        qsizetype last = -1;
        while (!lines.atEnd()) {
            const QString line = lines.LineInput();
            ASSERT_FALSE(line.contains('\r') || line.contains('\n')) << i;
            // An empty line still moves past its ending. A read that stayed in place would make
            // this loop run forever, so it is caught at once.
            ASSERT_GT(lines.position(), last) << "every read consumes input";
            last = lines.position();
        }
        SequentialReader fields(buf);
        last = -1;
        while (!fields.atEnd()) {
            // Skips the blanks the reader ignores to see whether the field opens with a quote.
            // Quoted fields may hold commas, line ends and trailing blanks, so the checks below
            // apply just to the others.
            qsizetype start = fields.position();
            while (start < buf.size() && (buf[start] == ' ' || buf[start] == '\t')) ++start;
            const bool quoted = start < buf.size() && buf[start] == '"';
            const QString f = fields.InputField();
            if (!quoted) {
                ASSERT_FALSE(f.contains(',') || f.contains('\r') || f.contains('\n')) << i;
                ASSERT_FALSE(f.endsWith(' ') || f.endsWith('\t')) << i;
            }
            ASSERT_GT(fields.position(), last) << i;
            last = fields.position();
        }
        // At the end a further read must raise 62 and not return an empty field.
        ASSERT_EQ(ErrorOf([&] { fields.InputField(); }), 62);
    }
}

TEST(RandomFile, RandomFilesAndLengthsReadAsWholeRecords) {
    vqtest::TempFolder dir;
    std::mt19937 rng(1202);
    // The fields take 3 + 2 + 4 + 1 = 10 bytes, with the numbers at odd offsets.
    const RecordLayout layout = RecordLayout().Text("A", 3).Integer("B").Long("C").Text("D", 1);
    for (int i = 0; i < 2000; ++i) {
        // Seven names are used in turn, so files are rewritten with other sizes; f closes at the
        // end of each pass before its name comes round again.
        const QString path = dir.file(QString::number(i % 7) + ".dat");
        // The explicit length is needed because the literal starts with a zero byte, which would
        // otherwise end it.
        writeBytes(path, randomBuffer(rng, QByteArray("\0\xFF \r\n", 5)));
        // Odd passes use the layout's length, so the records can be read field by field; the
        // others take a length from 1 to 40.
        const int len = i % 2 ? layout.length() : int(rng() % 40) + 1;
        RandomFile f(path, len);
        const qint64 whole = f.recordCount();
        // The extra step reads the bytes left after the whole records, or nothing at all, and
        // still expects a full-length result.
        for (qint64 n = 1; n <= whole + 1; ++n) {
            const QByteArray rec = f.Get(n);
            ASSERT_EQ(rec.size(), len);
            if (len == layout.length()) {
                const Record r(layout, rec);
                ASSERT_EQ(r.Text("A").size(), 3);
                (void)r.Integer("B");
                (void)r.Long("C");
            }
        }
        ASSERT_TRUE(f.Eof()) << "the read past the last whole record is short";
    }
}
