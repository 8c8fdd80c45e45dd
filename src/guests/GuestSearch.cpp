/*
 * Defines the search screen's ten filters and two one-line record formats over Clienti.pro cards,
 * and wraps them into RecordList sources. The search source selects cards through the caller's
 * filters. The flagged source selects cards whose Segnala field equals "Sì". Both lines share the
 * same head (name, mobile, tax code) and then add either the notes or the open questions.
 */
#include "guests/GuestSearch.h"

#include "base/Cp1252.h"
#include "records/Cliente.h"

namespace GuestSearch {

namespace F = ClienteField;

// TrovaClienti's guestFilters pairs its captions with these entries by index, so both lists must
// keep the same order and length.
const std::array<Filter, 10> &filters()
{
    static const std::array<Filter, 10> list = {{
        // clang-format off
        {"txtCognome", F::Cognome},
        {"txtNome", F::Nome},
        {"txtCodFisc", F::CodFisc},
        {"txtIva", F::Iva},
        {"txtTipologia", F::Tipologia},
        {"txtFormula", F::Formula},
        {"txtServizi", F::Servizi},
        {"txtSupplementi", F::Supplementi},
        {"txtQuestioni", F::Questioni},
        {"txtNote", F::Note},
        // clang-format on
    }};
    return list;
}

namespace {

RecordList::LineBuilder &head(RecordList::LineBuilder &b)
{
    // The name is given 30 characters, the mobile is padded to 20 and the tax code to 16. This
    // makes the trailing notes or questions start at the same column on every line.
    return b.name(F::Cognome, F::Nome, 30)
        .text(QLatin1StringView("  Cel. "))
        .padded(F::Cellulare, 20)
        .text(QLatin1StringView("  C.F. "))
        .padded(F::CodFisc, 16);
}

void composeSearch(RecordList::LineBuilder &b) { head(b).text(QLatin1StringView("  Note: ")).field(F::Note); }

void composeFlagged(RecordList::LineBuilder &b)
{
    head(b).text(QLatin1StringView("  Questioni: ")).field(F::Questioni);
}

} // namespace

QString searchLine(const char *record)
{
    RecordList::LineBuilder b(record);
    composeSearch(b);
    return b.take();
}

QString flaggedLine(const char *record)
{
    RecordList::LineBuilder b(record);
    composeFlagged(b);
    return b.take();
}

RecordList::Source searchSource(const RecordList::SearchFilters &filters)
{
    // The four column headings map, in order, to the parts composeSearch writes. `filters` is
    // captured by value, so the selector does not depend on the caller's object staying alive.
    return {clientiPath(),
            TCliente::Size,
            [filters](const char *rec) { return filters.selects(rec); },
            &searchLine,
            &composeSearch,
            RecordList::columns(&composeSearch,
                                {{0, "Cognome e nome"}, {1, "Cellulare"}, {2, "Codice fiscale"}, {3, "Note"}}),
            filters.narrowing(),
            RecordList::reads(&composeSearch, filters)};
}

RecordList::Source flaggedSource()
{
    // "Sì" is converted once into code page 1252 bytes, because fieldEquals compares it against
    // the raw record bytes. Unlike the search source, this source passes no narrowing or reads.
    static const QByteArray yes = Cp1252::fromUnicode(QStringLiteral("Sì"));
    return {clientiPath(),
            TCliente::Size,
            [](const char *rec) { return RecordList::fieldEquals(rec, F::Segnala, yes); },
            &flaggedLine,
            &composeFlagged,
            RecordList::columns(
                &composeFlagged,
                {{0, "Cognome e nome"}, {1, "Cellulare"}, {2, "Codice fiscale"}, {3, "Questioni in sospeso"}})};
}

} // namespace GuestSearch
