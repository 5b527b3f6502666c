#pragma once

#include <QFont>
#include <QString>

namespace vb {

// The installed family that renders a Windows font name: the name itself when installed, else a
// substitute of the same kind (sans-serif, monospace or serif), else the system font.
QString MapFontName(const QString& name);

// A font as VB sets it. family() keeps the requested name, so code reading Font.Name back sees
// what it set; the mapped family follows it in families() and is the one rendered.
QFont MakeFont(const QString& name, double pointSize, bool bold = false, bool italic = false,
               bool underline = false);

}  // namespace vb
