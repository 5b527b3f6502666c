#include "ComboBox.h"
#include "Conversions.h"
#include "DateTime.h"
#include "DialogService.h"
#include "EstiloFormularios.h"
#include "FuncionesGenerales.h"
#include "LiteralesSQL.h"
#include "StepRunner.h"
#include "Strings.h"
#include "TvDbGrid.h"
#include "Twips.h"
#include "VbColor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringMatcher>
#include <QToolBar>
#include <QToolButton>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
// The wide scans are built for AVX2 beside the baseline and chosen when the processor has it.
#if defined(__x86_64__) && defined(__GNUC__)
#define VQ_BUSQUEDA_AVX2 1
#include <immintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <bitset>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

using vb::InStr;
using vb::Trim;
using vb::vbTextCompare;

namespace {

bool gAvx2Permitido = true;

#if defined(VQ_BUSQUEDA_AVX2)
bool ConAvx2() {
    static const bool tiene = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return tiene && gAvx2Permitido;
}
#endif

const QString kCue = QStringLiteral("Ingrese el texto a buscar...");
const QString kTitulo = QStringLiteral("Aviso al Usuario");

// Day first only: a month written first would reach the server as a date it cannot read.
bool esFecha(const QString& texto) {
    return LeerFechaDMA(texto).has_value();
}

// The cells that hold the searched text, case aside, as QStringMatcher finds it: each UTF-16 unit
// folded on its own. A page is tens of thousands of cells, nearly all plain ASCII (codes, dates,
// amounts): the grid's text buffer is scanned once for the units where a match may begin and those
// outside ASCII, a cell with none of them holds no match, and the others are compared in place.
class TextoBuscado {
public:
    TextoBuscado(const QString& texto, const vb::CellTexts& celdas)
        : matcher_(texto, Qt::CaseInsensitive), celdas_(celdas), buf_(celdas.buffer().utf16()) {
        plegado_.reserve(size_t(texto.size()));
        for (const QChar c : texto) {
            // A pair's fold is the pair's, not its units': such a text goes to the matcher.
            if (c.isSurrogate()) {
                soloMatcher_ = true;
                return;
            }
            const char16_t f = QChar::toCaseFolded(c.unicode());
            ascii_ = ascii_ && f < 0x80;
            plegado_.push_back(f);
        }
        // An ASCII unit folds to ASCII: where the text folds to something else, only the units
        // outside ASCII are of interest (0xFF: no unit or'ed with 0x20 gives it below 0x7F). Those
        // are of interest to a text in ASCII only where one of them folds to the unit compared.
        soloMatcher_ = plegado_.empty();
        if (soloMatcher_) return;
        if (!ascii_) {
            Marcas({0xFF, true}, std::nullopt);
            return;
        }
        const auto unidad = [](char16_t f) { return Unidad{char16_t(f | 0x20), PliegaDesdeFuera(f)}; };
        Marcas(unidad(plegado_[0]),
               plegado_.size() > 1 ? std::optional<Unidad>(unidad(plegado_[1])) : std::nullopt);
    }

    // Calls hallada(r, c) for each cell that holds the text, of rows 1 to filas - 1 and columns
    // desde to hasta - 1, row by row; the grid has `cols` columns.
    template <class Hallada>
    void Recorrer(int filas, int cols, int desde, int hasta, Hallada&& hallada) {
        if (soloMatcher_) {
            for (int r = 1; r < filas; ++r)
                for (int c = desde; c < hasta; ++c)
                    if (matcher_.indexIn(celdas_.view(r * cols + c)) >= 0) hallada(r, c);
            return;
        }
        for (const Celda& h : Halladas(filas, cols, desde, hasta)) hallada(h.fila, h.col);
    }

private:
    struct Celda {
        int fila;
        int col;
    };

    // The cells Recorrer reports, found apart from what is done with them: the loop over tens of
    // thousands of cells keeps its few values in registers.
    Q_NEVER_INLINE std::vector<Celda> Halladas(int filas, int cols, int desde, int hasta) const {
#if defined(VQ_BUSQUEDA_AVX2)
        if (ConAvx2()) return HalladasAvx2(filas, cols, desde, hasta);
#endif
        std::vector<Celda> halladas;
        Cursor c{0, marcas_[0], 0};
        const vb::CellTexts::Span* spans = celdas_.spans();
        for (int r = 1; r < filas; ++r) {
            const int base = r * cols;
            // A row whose cells all lie between the same two marks (most rows: the marks are few)
            // is passed over at once.
            if (EntreMarcas(spans + base + desde, hasta - desde, c.antes, c.marca)) continue;
            Fila(r, base + desde, base + hasta, base, c, halladas);
        }
        return halladas;
    }

    // The k-th mark, and one past the mark before it in `antes`: a cell in between holds no mark,
    // and so no match, which is most cells.
    struct Cursor {
        size_t k;
        quint32 marca;
        quint32 antes;
    };

    // The cells i to fin - 1 of row r (the row's first cell is `base`) that hold the text.
    void Fila(int r, int i, int fin, int base, Cursor& c, std::vector<Celda>& halladas) const {
        const quint32 m = quint32(plegado_.size());
        for (; i < fin; ++i) {
            const vb::CellTexts::Span sp = celdas_.span(i);
            if (sp.start + sp.size <= c.marca && sp.start >= c.antes) continue;
            c.k = Primera(sp.start, c.k);
            c.marca = marcas_[c.k];
            c.antes = c.k > 0 ? marcas_[c.k - 1] + 1 : 0;
            // A fold keeps the length, unit for unit.
            if (sp.size >= m && c.marca < sp.start + sp.size && EnMarcas(sp, c.k))
                halladas.push_back({r, i - base});
        }
    }

    // Whether each of the n cells is empty or lies in [antes, marca).
    static bool EntreMarcas(const vb::CellTexts::Span* s, int n, quint32 antes, quint32 marca) {
        bool entre = true;
        for (int j = 0; j < n; ++j)
            entre &= s[j].size == 0 || (s[j].start >= antes && s[j].start + s[j].size <= marca);
        return entre;
    }

#if defined(VQ_BUSQUEDA_AVX2)
    // Halladas with each row's cells tested four at a time.
    __attribute__((target("avx2"))) Q_NEVER_INLINE std::vector<Celda> HalladasAvx2(int filas, int cols,
                                                                                   int desde,
                                                                                   int hasta) const {
        static_assert(sizeof(vb::CellTexts::Span) == 8);
        std::vector<Celda> halladas;
        Cursor c{0, marcas_[0], 0};
        const vb::CellTexts::Span* spans = celdas_.spans();
        const int n = hasta - desde;
        __m256i antes = _mm256_set1_epi32(int(c.antes));
        __m256i marca = _mm256_set1_epi32(int(c.marca));
        const __m256i cero = _mm256_setzero_si256();
        for (int r = 1; r < filas; ++r) {
            const int base = r * cols;
            const vb::CellTexts::Span* s = spans + base + desde;
            // Each 64-bit lane is a cell, its start in the low half and its size in the high one:
            // the lows are compared, the highs only say whether the cell is empty.
            __m256i fuera = cero;
            int j = 0;
            for (; j + 4 <= n; j += 4) {
                const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j));
                const __m256i fin = _mm256_add_epi32(v, _mm256_srli_epi64(v, 32));
                const __m256i despues = _mm256_cmpeq_epi32(_mm256_max_epu32(v, antes), v);
                const __m256i antesDe = _mm256_cmpeq_epi32(_mm256_max_epu32(fin, marca), marca);
                const __m256i vacia = _mm256_srli_epi64(_mm256_cmpeq_epi32(v, cero), 32);
                fuera = _mm256_or_si256(
                    fuera, _mm256_andnot_si256(_mm256_or_si256(_mm256_and_si256(despues, antesDe), vacia),
                                               _mm256_set1_epi32(-1)));
            }
            if (!(_mm256_movemask_epi8(fuera) & 0x0F0F0F0F) && EntreMarcas(s + j, n - j, c.antes, c.marca))
                continue;
            Fila(r, base + desde, base + hasta, base, c, halladas);
            antes = _mm256_set1_epi32(int(c.antes));
            marca = _mm256_set1_epi32(int(c.marca));
        }
        return halladas;
    }
#endif

    // A unit folded as the matcher folds it, for a text that folds to ASCII: a surrogate folds to
    // no ASCII unit, in a pair or alone, and is left as it is.
    static char16_t Plegar(char16_t c) {
        if (c < 0x80) return char16_t(c | (unsigned(c - u'A') < 26u ? 0x20 : 0));
        return QChar::isSurrogate(c) ? c : char16_t(QChar::toCaseFolded(c));
    }

    // The first mark at `inicio` or after it. Cells are mostly laid in the order they are
    // searched: the marks are walked on from the k-th, and looked up only when a cell lies before
    // the k-th mark or far after it.
    Q_NEVER_INLINE size_t Primera(quint32 inicio, size_t k) const {
        if (k > 0 && marcas_[k - 1] >= inicio) k = 0;
        for (int paso = 0; paso < 16; ++paso, ++k)
            if (marcas_[k] >= inicio) return k;
        return size_t(std::lower_bound(marcas_.begin() + qsizetype(k), marcas_.end(), inicio) -
                      marcas_.begin());
    }

    // The cell holds a mark. A match begins on a unit that folds to the text's first: one marked
    // for it, ASCII or not (the Kelvin sign for "k"). Where the text folds to something other than
    // ASCII, the matcher decides.
    Q_NEVER_INLINE bool EnMarcas(vb::CellTexts::Span sp, size_t k) const {
        if (!ascii_) return matcher_.indexIn(QStringView(buf_ + sp.start, qsizetype(sp.size))) >= 0;
        const size_t m = plegado_.size();
        const quint32 ultimo = sp.start + sp.size - quint32(m);  // where the last match can begin
        for (size_t j = k; marcas_[j] <= ultimo; ++j) {
            const quint32 i = marcas_[j];
            size_t n = 0;
            while (n < m && Plegar(buf_[i + n]) == plegado_[n]) ++n;
            if (n == m) return true;
        }
        return false;
    }

    // Whether a unit outside ASCII folds to the ASCII unit f (the Kelvin sign to "k", the long s
    // to "s"): only then may a match of a text in ASCII begin outside ASCII.
    static bool PliegaDesdeFuera(char16_t f) {
        static const std::bitset<0x80> desdeFuera = [] {
            std::bitset<0x80> b;
            for (char32_t u = 0x80; u <= 0xFFFF; ++u) {
                if (QChar::isSurrogate(u)) continue;
                const char32_t plegada = QChar::toCaseFolded(u);
                if (plegada < 0x80) b.set(plegada);
            }
            return b;
        }();
        return f < 0x80 && desdeFuera.test(f);
    }

    // What a unit of the buffer is compared with: a unit u may fold to the text's when
    // (u | 0x20) == unidad, or when u is from 0x7F up (outside ASCII, and DEL) and `fuera`.
    struct Unidad {
        char16_t unidad;
        bool fuera;
    };

    // The units of the buffer that may fold to the text's first, followed by one that may fold to
    // its second where it has one (few of the first's are), in order; then a mark past any text.
    void Marcas(Unidad primera, std::optional<Unidad> segunda) {
        const qsizetype n = celdas_.buffer().size();
        // A text of two units or more does not begin on the buffer's last.
        const qsizetype fin = segunda ? n - 1 : n;
        qsizetype i = 0;
#if defined(VQ_BUSQUEDA_AVX2)
        if (ConAvx2()) i = MarcasAvx2(primera, segunda, fin);
#endif
#if defined(__SSE2__)
        const __m128i veinte = _mm_set1_epi8(0x20);
        const __m128i tope = _mm_set1_epi8(0x7F);
        // A unit per byte: below 0x7F as it is, from 0x7F up 0x7F (packed with signed saturation,
        // then the bytes of negative units brought down to 0x7F).
        const auto unidades = [&](qsizetype j) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf_ + j));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf_ + j + 8));
            return _mm_min_epu8(_mm_packs_epi16(a, b), tope);
        };
        struct Prueba {
            __m128i unidad, fuera;
        };
        const auto prueba = [](Unidad u) {
            return Prueba{_mm_set1_epi8(char(u.unidad)), _mm_set1_epi8(u.fuera ? char(0xFF) : 0)};
        };
        const auto pueden = [&](__m128i u, Prueba p) {
            return _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(u, veinte), p.unidad),
                                _mm_and_si128(_mm_cmpeq_epi8(u, tope), p.fuera));
        };
        const Prueba uno = prueba(primera);
        const Prueba dos = prueba(segunda.value_or(Unidad{}));
        const auto marcar = [&](__m128i hit) {
            for (unsigned bits = unsigned(_mm_movemask_epi8(hit)); bits; bits &= bits - 1)
                marcas_.push_back(quint32(i + std::countr_zero(bits)));
        };
        if (segunda) {
            for (; i + 16 <= fin; i += 16)
                marcar(_mm_and_si128(pueden(unidades(i), uno), pueden(unidades(i + 1), dos)));
        } else {
            for (; i + 16 <= fin; i += 16) marcar(pueden(unidades(i), uno));
        }
#endif
        const auto puede = [](char16_t u, Unidad p) {
            return char16_t(u | 0x20) == p.unidad || (p.fuera && u >= 0x7F);
        };
        for (; i < fin; ++i)
            if (puede(buf_[i], primera) && (!segunda || puede(buf_[i + 1], *segunda)))
                marcas_.push_back(quint32(i));
        marcas_.push_back(std::numeric_limits<quint32>::max());
    }

    // The marks of Marcas, 32 units at a time, as far as whole steps go; returns where it stopped.
#if defined(VQ_BUSQUEDA_AVX2)
    __attribute__((target("avx2"))) qsizetype MarcasAvx2(Unidad primera, std::optional<Unidad> segunda,
                                                         qsizetype fin) {
        const __m256i veinte = _mm256_set1_epi8(0x20);
        const __m256i tope = _mm256_set1_epi8(0x7F);
        const __m256i unidad1 = _mm256_set1_epi8(char(primera.unidad));
        const __m256i fuera1 = _mm256_set1_epi8(primera.fuera ? char(0xFF) : 0);
        const Unidad otra = segunda.value_or(Unidad{});
        const __m256i unidad2 = _mm256_set1_epi8(char(otra.unidad));
        const __m256i fuera2 = _mm256_set1_epi8(otra.fuera ? char(0xFF) : 0);
        const auto marcar = [this](qsizetype j, unsigned bits) {
            for (; bits; bits &= bits - 1) marcas_.push_back(quint32(j + std::countr_zero(bits)));
        };
        // The units of 32 from j that may fold to the first unit and to the second, a bit each.
        unsigned pueden1 = 0, pueden2 = 0;
        const auto pueden = [&](qsizetype j) __attribute__((target("avx2"))) {
            // A unit per byte as in Marcas: packed with signed saturation (lane by lane, put back in
            // order), then the bytes of negative units brought down to 0x7F.
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buf_ + j));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(buf_ + j + 16));
            const __m256i u = _mm256_min_epu8(_mm256_permute4x64_epi64(_mm256_packs_epi16(a, b), 0xD8), tope);
            const __m256i minuscula = _mm256_or_si256(u, veinte);
            const __m256i afuera = _mm256_cmpeq_epi8(u, tope);
            pueden1 = unsigned(_mm256_movemask_epi8(
                _mm256_or_si256(_mm256_cmpeq_epi8(minuscula, unidad1), _mm256_and_si256(afuera, fuera1))));
            pueden2 = unsigned(_mm256_movemask_epi8(
                _mm256_or_si256(_mm256_cmpeq_epi8(minuscula, unidad2), _mm256_and_si256(afuera, fuera2))));
        };
        if (!segunda) {
            qsizetype i = 0;
            for (; i + 32 <= fin; i += 32) {
                pueden(i);
                marcar(i, pueden1);
            }
            return i;
        }
        // A text begins at p where p may be its first unit and p + 1 its second: the last unit of a
        // block waits for the next block's first.
        const qsizetype n = fin + 1;
        qsizetype anterior = -1;
        unsigned primeras = 0, segundas = 0;
        for (qsizetype i = 0; i + 32 <= n; i += 32) {
            pueden(i);
            if (anterior >= 0) marcar(anterior, primeras & ((segundas >> 1) | (pueden2 << 31)));
            anterior = i;
            primeras = pueden1;
            segundas = pueden2;
        }
        if (anterior < 0) return 0;
        marcar(anterior, primeras & (segundas >> 1) & 0x7FFFFFFFu);
        return anterior + 31;
    }
#endif

    QStringMatcher matcher_;
    const vb::CellTexts& celdas_;
    const char16_t* buf_;
    std::vector<char16_t> plegado_;
    std::vector<quint32> marcas_;
    bool ascii_ = true;
    bool soloMatcher_ = false;
};

}  // namespace

void TvDbGrid::SetBusquedaAvx2(bool permitida) {
    gAvx2Permitido = permitida;
}

void TvDbGrid::MostrarPagina() {
    vb::RunSteps(
        {[&] {
             if (PaginaActual_ == 0) PaginaActual_ = 1;
         },
         [&] {
             if (UltimaPagina_ == 0) UltimaPagina_ = 1;
         },
         [&] {
             lblPaginas->setText(QStringLiteral(" Página %1 de %2").arg(PaginaActual_).arg(UltimaPagina_));
             AcomodarBarraPaginas();
         },
         [&] {
             if (PaginaActual_ < 1 || PaginaActual_ > UltimaPagina_)
                 vb::Raise(380, QStringLiteral("ComboBox"));
             const bool otra = PaginaElegida() != PaginaActual_;
             ListarPaginas(PaginaActual_);
             // Choosing another page is the picker's Click, which loads it.
             if (otra) cboPagSelect_Click();
         }},
        vb::ResumeNext);
}

void TvDbGrid::AcomodarBarraPaginas() {
    const QList<QWidget*> siguientes = {cmdColumnas, Toolbar2,     ImgOrdenN,
                                        ImgOrdenAsc, ImgOrdenDesc, LblTotalReg};
    if (xDiseno_.empty())
        for (QWidget* w : siguientes) xDiseno_.push_back(w->x());
    const int diseno = vb::TwipsToPixels(kAnchoLblPaginas);
    const int ancho = std::max(diseno, lblPaginas->fontMetrics().horizontalAdvance(lblPaginas->text()) + 4);
    lblPaginas->resize(ancho, lblPaginas->height());
    const int corrimiento = ancho - diseno;
    for (qsizetype i = 0; i < siguientes.size(); ++i)
        siguientes[i]->move(xDiseno_[size_t(i)] + corrimiento, siguientes[i]->y());
    FrmComandos->resize(vb::TwipsToPixels(kAnchoBarraPaginas) + corrimiento, FrmComandos->height());
}

void TvDbGrid::ListarPaginas(qint32 pagina, bool elegir) {
    // The first and last pages and those around `pagina`: the list does not grow with the page
    // count, and any other page is typed.
    constexpr qint64 kVecinas = 10;
    const qint64 ultima = std::max<qint64>(UltimaPagina_, 1);
    const qint64 actual = std::clamp<qint64>(pagina, 1, ultima);
    const qint64 desde = std::max<qint64>(1, actual - kVecinas);
    const qint64 hasta = std::min(ultima, actual + kVecinas);
    QStringList paginas;
    if (desde > 1) paginas << QStringLiteral("1");
    for (qint64 p = desde; p <= hasta; ++p) paginas << QString::number(p);
    if (hasta < ultima) paginas << QString::number(ultima);
    const bool antes = std::exchange(cargandoCombo_, true);
    cboPagSelect->clear();
    cboPagSelect->addItems(paginas);
    cboPagSelect->setCurrentIndex(elegir ? int(paginas.indexOf(QString::number(actual))) : -1);
    cargandoCombo_ = antes;
}

qint32 TvDbGrid::PaginaElegida() const {
    const int i = cboPagSelect->currentIndex();
    return i < 0 ? 0 : qint32(vb::Val(cboPagSelect->itemText(i)));
}

void TvDbGrid::cboPagSelect_Click() {
    const qint32 elegida = PaginaElegida();
    if (elegida < 1) return;
    PaginaActual_ = elegida;
    MostrarPagina();
    if (!RestaurandoControles_) CargarGrid();
}

void TvDbGrid::cboPagSelect_KeyPress(int& KeyAscii) {
    // Digits only; editing keys (Backspace, Ctrl+A, ...) keep working.
    if (KeyAscii >= 32 && (KeyAscii < '0' || KeyAscii > '9')) KeyAscii = 0;
}

void TvDbGrid::cboPagSelect_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode != 13) return;
    // The box's own Enter would choose an entry of the same text once more.
    KeyCode = 0;
    bool numero = false;
    const qlonglong n = Trim(cboPagSelect->currentText()).toLongLong(&numero);
    const qint32 ultima = std::max<qint32>(UltimaPagina_, 1);
    if (!numero || n < 1 || n > ultima) {
        vb::Dialogs().MsgBox(QStringLiteral("El número de página debe estar entre 1 y %1.").arg(ultima),
                             vb::vbInformation, kTitulo);
        cboPagSelect->setEditText(QString::number(PaginaElegida() > 0 ? PaginaElegida() : PaginaActual_));
        cboPagSelect->lineEdit()->selectAll();
        return;
    }
    PaginaActual_ = qint32(n);
    MostrarPagina();
    MSFlexGrid1->setFocus();
}

void TvDbGrid::cmdPrimero_Click() {
    if (PaginaActual_ < 2) return;
    PaginaActual_ = 1;
    MostrarPagina();
}

void TvDbGrid::cmdAnterior_Click() {
    if (PaginaActual_ < 2) return;
    --PaginaActual_;
    MostrarPagina();
}

void TvDbGrid::cmdSiguiente_Click() {
    if (PaginaActual_ >= UltimaPagina_) return;
    ++PaginaActual_;
    MostrarPagina();
}

void TvDbGrid::cmdUltimo_Click() {
    if (PaginaActual_ >= UltimaPagina_) return;
    PaginaActual_ = UltimaPagina_;
    MostrarPagina();
}

void TvDbGrid::CboRegistros_KeyPress(int& KeyAscii) {
    // Only typed characters are filtered: Backspace and the control keys (Ctrl+A, C, V, X, Z) edit
    // the box as in any other.
    if ((KeyAscii < '0' || KeyAscii > '9') && KeyAscii >= 32) KeyAscii = 0;
}

void TvDbGrid::CboRegistros_Click() {
    vb::RunSteps({[&] { PageSize_ = vb::CLng(vb::Variant(CboRegistros->currentText())); },
                  [&] { CancelarCarga_ = false; }, [&] { CargarPaginas(); }},
                 vb::ResumeNext);
}

void TvDbGrid::CboRegistros_KeyDown(int& KeyCode, int /*Shift*/) {
    if (KeyCode != 13) return;
    vb::RunSteps(
        {[&] {
             const double v = vb::Val(CboRegistros->currentText());
             if (v < 1) {
                 vb::Dialogs().MsgBox(
                     QStringLiteral("El tamaño de la página en registos no puede ser menor a 1 por página."),
                     vb::vbInformation, kTitulo);
                 PageSize_ = 1;
             } else if (v > 2000) {
                 vb::Dialogs().MsgBox(
                     QStringLiteral(
                         "El tamaño de la página en registros no puede superar los 2000 por página."),
                     vb::vbInformation, kTitulo);
                 PageSize_ = 2000;
             } else {
                 PageSize_ = vb::CLng(vb::Variant(CboRegistros->currentText()));
             }
         },
         [&] { CancelarCarga_ = false; }, [&] { CargarPaginas(); }, [&] { MSFlexGrid1->setFocus(); }},
        vb::ResumeNext);
}

void TvDbGrid::MSFlexGrid1_KeyDown(int& KeyCode, int& Shift) {
    emit MSFlexGridKeyDown(KeyCode, Shift);
    vb::FlexGrid& g = *MSFlexGrid1;
    switch (KeyCode) {
        case 34:
            cmdSiguiente_Click();
            break;
        case 33:
            cmdAnterior_Click();
            break;
        case 40:
            contadorSubir_ = 0;
            if (g.Rows() == g.Row() + 1) {
                if (contadorBajar_ == 1) {
                    cmdSiguiente_Click();
                    contadorBajar_ = 0;
                } else {
                    ++contadorBajar_;
                }
            }
            break;
        case 38:
            contadorBajar_ = 0;
            if (g.Row() == 1) {
                if (contadorSubir_ == 1) {
                    cmdAnterior_Click();
                    contadorSubir_ = 0;
                } else {
                    ++contadorSubir_;
                }
            }
            break;
        case 39:
        case 37: {
            const int paso = KeyCode == 39 ? 1 : -1;
            const int fin = KeyCode == 39 ? g.Cols() : -1;
            for (int c = g.Col(); c != fin; c += paso) {
                if (g.ColWidth(c) > 20) {
                    g.SetCol(c);
                    break;
                }
            }
            MSFlexGrid1_EnterCell();
            break;
        }
        default:
            break;
    }
}

// ---- Search ----

void TvDbGrid::BuscarTexto() {
    QString texto = Trim(txtBuscar->text());
    // The cue stands for an empty box: it is never the text searched for.
    if (texto.compare(kCue, Qt::CaseInsensitive) == 0) texto.clear();
    if (texto.isEmpty())
        texto = vb::Dialogs().InputBox(
            QStringLiteral("Campo seleccionado: ") + CboFiltroCampo->currentText() +
            QStringLiteral("\r\nIngrese el texto que desea buscar para el campo seleccionado: "));
    vb::FlexGrid& g = *MSFlexGrid1;
    const QString campo = CboFiltroCampo->currentText();
    const bool todos = campo.compare(QStringLiteral("Todos"), Qt::CaseInsensitive) == 0;
    if (Find_ == 1) {
        // Nothing to look for (the question declined): every cell would match, and the move to the
        // last one would open its row for the host.
        if (texto.isEmpty()) {
            txtBuscar->setText(kCue);
            PonerForeColor(txtBuscar, 2);
            return;
        }
        // The cells are read where they lie and marked where they stand; only the last match
        // becomes the current cell, as if each had been visited in turn.
        TextoBuscado buscado(texto, g.Texts());
        int fila = -1;
        int col = -1;
        auto marcar = [&](int r, int c) {
            g.SetCellBackColorAt(r, c, vb::RGB(192, 232, 232));
            fila = r;
            col = c;
        };
        if (todos) {
            buscado.Recorrer(g.Rows(), g.Cols(), 1, g.Cols(), marcar);
        } else {
            for (int c = 1; c < g.Cols(); ++c) {
                if (g.TextView(0, c).compare(campo, Qt::CaseInsensitive) != 0) continue;
                buscado.Recorrer(g.Rows(), g.Cols(), c, c + 1, marcar);
                break;
            }
        }
        // The host hears of the move to the last match only, and once: a row and a column set one
        // after the other would raise two moves, and the host would open the row twice.
        if (fila >= 0) {
            if (col != g.Col()) {
                {
                    vb::FlexGrid::QuietMoves quieto(g);
                    g.SetRow(fila);
                }
                g.SetCol(col);
            } else {
                g.SetRow(fila);
            }
        }
    } else {
        if (!Trim(texto).isEmpty()) {
            // The typed text goes into the SQL as a quoted literal: an apostrophe must not end it.
            const QString literal = vb::Replace(texto, QStringLiteral("'"), QStringLiteral("''"));
            // The whole value is compared: a bare NVARCHAR would cut it at 30 characters.
            const QString patron = literales_sql::PatronLiteral(literal);
            auto contiene = [&](const QString& columna) {
                return QStringLiteral(" CONVERT(NVARCHAR(MAX),") + columna + QStringLiteral(") LIKE '%") +
                       patron + QStringLiteral("%'");
            };
            QString condicion;
            if (todos) {
                QStringList terminos;
                for (int c = 1; c < g.Cols(); ++c) {
                    const QString h = Columna(g.TextMatrix(0, c));
                    if (!ColumnasFecha_.contains(QStringLiteral("|%1|").arg(c - 1)))
                        terminos << contiene(h);
                    else if (esFecha(texto))
                        terminos << QStringLiteral(" ") + h + QStringLiteral(" = '") + literal +
                                        QStringLiteral("'");
                }
                if (!terminos.isEmpty())
                    condicion =
                        QStringLiteral(" (") + terminos.join(QStringLiteral(" or ")) + QStringLiteral(") ");
            } else {
                const int k = CboFiltroCampo->currentIndex();
                if (!ColumnasFecha_.contains(QStringLiteral("|%1|").arg(k - 1))) {
                    condicion = contiene(Columna(campo));
                } else if (!esFecha(texto)) {
                    vb::Dialogs().MsgBox(QStringLiteral("Debe Ingresar un Formato de Fecha Válido."),
                                         vb::vbInformation, kTitulo);
                    return;
                } else {
                    condicion = QStringLiteral(" ") + Columna(campo) + QStringLiteral(" = '") + literal +
                                QStringLiteral("'");
                }
            }
            const QString anterior = Filtro_;
            if (!condicion.isEmpty())
                Filtro_ += (Trim(Filtro_).isEmpty() ? QString() : QStringLiteral(" and ")) + condicion;
            // A search that finds nothing says so and leaves the list as it was.
            if (condicion.isEmpty() || !HayFilas(SentenciaConteo())) {
                Filtro_ = anterior;
                vb::Dialogs().MsgBox(
                    QStringLiteral("No se encontraron registros que coincidan con la búsqueda."),
                    vb::vbInformation, kTitulo);
                txtBuscar->setText(kCue);
                PonerForeColor(txtBuscar, 2);
                return;
            }
        }
        CantRegistros_ = 0;
        CancelarCarga_ = false;
        CargarPaginas();
    }
    txtBuscar->setText(kCue);
    PonerForeColor(txtBuscar, 2);
}

void TvDbGrid::txtBuscar_KeyDown(int KeyCode, int /*Shift*/) {
    if (KeyCode != 13) return;
    vb::RunSteps({[&] { BuscarTexto(); }, [&] { txtBuscar->setFocus(); }}, vb::ResumeNext);
}

void TvDbGrid::txtBuscar_Change() {
    vb::RunSteps({[&] {
                     const QString t = txtBuscar->text();
                     const bool pista = t.isEmpty() || t.compare(kCue, Qt::CaseInsensitive) == 0;
                     PonerForeColor(txtBuscar, pista ? 2 : 0);
                 }},
                 vb::ResumeNext);
}

void TvDbGrid::txtBuscar_GotFocus() {
    vb::RunSteps(
        {[&] {
             if (txtBuscar->text() == kCue) txtBuscar->clear();
         },
         [&] { PonerBackColor(txtBuscar, vb::RGB(255, 252, 229)); }, [&] { PonerForeColor(txtBuscar, 0); }},
        vb::ResumeNext);
}

void TvDbGrid::txtBuscar_LostFocus() {
    vb::RunSteps({[&] { PonerBackColor(txtBuscar, 0xFFFFFF); }}, vb::ResumeNext);
}
