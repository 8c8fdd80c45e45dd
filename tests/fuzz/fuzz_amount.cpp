// Amount texts as pasted into a bill or a price: parsing, rounding, normalising and totals.
#include "FuzzInput.h"
#include "base/Amount.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The input is split into pieces, and each piece is tried as one amount text.
    const QList<QByteArray> parts = FuzzInput::pieces(FuzzInput::bytes(data, size));
    QStringList amounts;
    for (const QByteArray &p : parts) {
        const QString t = FuzzInput::text(p);
        amounts << t;
        if (const auto v = Amount::parse(t)) {
            for (int d = 0; d <= 4; ++d)
                (void)Amount::round(*v, d);
            // The shortest text of any parsed value must parse back to the same value.
            const auto back = Amount::parse(Amount::shortest(*v));
            FuzzInput::require(back && *back == *v);
        }
        (void)Amount::padDecimals(t);
        (void)Amount::normaliseLine(t);
        (void)Amount::normalisePrice(t);
        // t[0] needs at least one character.
        if (!t.isEmpty())
            (void)Amount::keyUse(t[0].unicode(), Qt::NoModifier, t.mid(1), t.contains(u','));
    }
    (void)Amount::total(amounts);
    return 0;
}
