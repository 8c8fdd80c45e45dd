#pragma once
#include <QString>
#include <QStringView>

// Letters the archives' code page (Windows-1252) cannot hold, written with the Latin letters a
// passport's machine-readable zone would use, so a name like "Łukaszewicz" is stored, printed and
// reported as "Lukaszewicz" instead of "?ukaszewicz".
//
// The table: letters with diacritics that Windows-1252 lacks lose their marks (Unicode canonical
// decomposition: ő -> o, Ş -> S, ă -> a, ț -> t); letters without a decomposition follow the
// usual Latin rendering (Ł -> L, Đ -> D, ı -> i, Ħ -> H, ß stays); Cyrillic and Greek follow the
// transliteration of ICAO Doc 9303 (Ж -> ZH, Щ -> SHCH, Я -> IA; Θ -> TH, Χ -> CH, Ψ -> PS); a few
// marks Windows-1252 lacks become their plain form (ʼ -> ', ‐ -> -). Anything else is left as it
// is, and the code page's substitute "?" takes it when the text is encoded.
namespace Translit {

QString toWindows1252Letters(QStringView text);

} // namespace Translit
