// The four identifier checks on any field text: tax code, VAT number, IBAN, payment card; and a
// document's machine-readable zone as a desk reader may type it.
#include "FuzzInput.h"
#include "checks/CheckRules.h"
#include "checks/Mrz.h"
#include "codes/IsoStates.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString t = FuzzInput::text(FuzzInput::bytes(data, size));
    (void)CodFiscCheck::verdict(t);
    (void)CodFiscCheck::isValid(t);
    if (!t.isEmpty())
        (void)CodFiscCheck::checkLetter(t);
    (void)PartitaIvaCheck::verdict(t);
    (void)PartitaIvaCheck::isValid(t);
    (void)PartitaIvaCheck::officeName(t.left(3));
    (void)IbanCheck::verdict(t);
    (void)IbanCheck::isValid(t);
    (void)IbanCheck::mod97(t);
    (void)IbanCheck::lettersToDigits(t);
    (void)CartaCheck::verdict(t);
    (void)CartaCheck::brand(t);
    (void)CartaCheck::luhn(CartaCheck::digitsOf(t));
    if (const auto doc = Mrz::parse(t, QDate(2026, 12, 13)).document)
        (void)Codes::stateOfIso3(doc->nationality);
    (void)Mrz::checkDigit(t);
    return 0;
}
