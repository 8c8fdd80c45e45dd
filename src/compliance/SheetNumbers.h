#pragma once
#include "base/Amount.h"

#include <QString>
#include <QStringView>

#include <optional>

// The number a duty's count or amount cell stands for, as the export writes it for the
// spreadsheet ("12,50" -> "12.5"); nothing for a text that is none.
inline std::optional<QString> sheetNumber(QStringView text)
{
    const std::optional<Amount::Units> v = Amount::parse(text);
    if (!v)
        return std::nullopt;
    return Amount::shortest(*v).replace(u',', u'.');
}
