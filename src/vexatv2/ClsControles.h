#pragma once

#include <QString>

class QObject;
class QWidget;

// Keyboard handling and lookup of the text fields of a data form. A field carries its
// design-time field name in the dynamic property "DataField" and its kind in "Tag".
class ClsControles {
public:
    static constexpr const char* kPropiedadCampo = "DataField";
    static constexpr const char* kPropiedadTipo = "Tag";

    // Position in `campos` (any sequence of widget pointers, such as a control array) of the
    // field whose field name equals `nombre` without regard to case; -1 when none does.
    template <class Campos>
    long IndiceCampo(const QString& nombre, const Campos& campos) const {
        long index = 0;
        for (const auto* campo : campos) {
            if (TieneNombre(campo, nombre)) return index;
            ++index;
        }
        return -1;
    }

    // Enter, Up and Down move between fields.
    bool EsTeclaMovimiento(int KeyCode) const;
    // Enter and Down move the focus to the next field in tab order, Up to the previous one,
    // skipping hidden and disabled widgets; other keys do nothing. `desde` is the field the key
    // was pressed in (the focused widget when omitted).
    void MoverFoco(int KeyCode, QWidget* desde = nullptr) const;

    // Filters a typed character by the field's kind; KeyAscii comes back changed, or 0 when
    // the key is dropped:
    // - Enter is dropped everywhere (KeyDown has already moved the focus);
    // - "FECHA" fields take digits and "/", and "-" or "." become "/";
    // - "CUENTAS" fields take letters in upper case and drop the apostrophe, which would break
    //   the SQL the code goes into;
    // - control keys (Backspace, Ctrl+C/V/X) and fields of any other kind pass unchanged.
    void FiltrarTecla(QWidget* campo, int& KeyAscii) const;

private:
    static bool TieneNombre(const QObject* campo, const QString& nombre);
};
