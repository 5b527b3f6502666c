#pragma once

#include <QString>
#include <QStringList>

namespace vb {

// Compare modes of InStr, InStrRev, Replace, StrComp and Split.
constexpr int vbBinaryCompare = 0;
constexpr int vbTextCompare = 1;  // without regard to case

// Blanks (U+0020) only; tabs and line breaks stay.
QString Trim(const QString& s);
QString LTrim(const QString& s);
QString RTrim(const QString& s);

// Error 5 on a negative length or a start below 1.
QString Left(const QString& s, long length);
QString Right(const QString& s, long length);
QString Mid(const QString& s, long start);
QString Mid(const QString& s, long start, long length);
int Len(const QString& s);

// 1-based; 0 when not found; an empty needle gives the start (0 past the end of the text).
// Error 5 on a start below 1 or an unknown compare mode.
int InStr(const QString& text, const QString& find, int compare = vbBinaryCompare);
int InStr(long start, const QString& text, const QString& find, int compare = vbBinaryCompare);
// Searches backwards within the first `start` characters (-1: the whole text).
int InStrRev(const QString& text, const QString& find, long start = -1, int compare = vbBinaryCompare);

// As VB: the result begins at `start`; count -1 replaces every occurrence.
QString Replace(const QString& text, const QString& find, const QString& with, long start = 1,
                long count = -1, int compare = vbBinaryCompare);
int StrComp(const QString& a, const QString& b, int compare = vbBinaryCompare);  // -1, 0, 1

QString UCase(const QString& s);
QString LCase(const QString& s);

// Split("") is an empty list; an empty delimiter gives the whole text; the last item of a
// limited split holds the rest. Items are not trimmed.
QStringList Split(const QString& text, const QString& delimiter = QStringLiteral(" "), long limit = -1,
                  int compare = vbBinaryCompare);
QString Join(const QStringList& items, const QString& delimiter = QStringLiteral(" "));

QString Space(long count);
QString String(long count, QChar ch);
QString String(long count, const QString& ch);  // the first character; error 5 when empty
QString String(long count, int charCode);       // Chr(charCode) repeated
QString StrReverse(const QString& s);

// Windows-1252 codes (error 5 outside 0..255); Asc of a character without a code gives 63 ("?").
QString Chr(int code);
int Asc(const QString& s);  // error 5 on ""
// UTF-16 code units; ChrW accepts -32768..65535 and AscW answers as VB's signed Integer.
QString ChrW(long code);
int AscW(const QString& s);  // error 5 on ""

}  // namespace vb
