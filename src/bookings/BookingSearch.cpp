/*
 * Sets out how the booking search reads the register: which card field each search box filters,
 * and how a matching record becomes one text line. source bundles the register file, the record
 * size, the selection, the line builder and the grid columns into one Source for the list.
 */
#include "bookings/BookingSearch.h"

#include "records/Visita.h"

namespace BookingSearch {

namespace F = VisitaField;

// The table is built on the first call and shared afterwards. Each entry pairs a search box's
// object name with the register field it filters.
const std::array<Filter, 10> &filters()
{
    static const std::array<Filter, 10> list = {{
        // clang-format off
        {"txtDataEnt", F::DataEnt},
        {"txtDataUsc", F::DataUsc},
        {"txtCognome", F::Cognome},
        {"txtNome", F::Nome},
        {"txtCamera", F::Camera},
        {"txtCellulare", F::Cellulare},
        {"txtComuneNasc", F::ComuneNasc},
        {"txtNumDoc", F::NumDoc},
        {"txtTariffa", F::Tariffa},
        {"txtSupplementi", F::Supplementi},
        // clang-format on
    }};
    return list;
}

namespace {

// Both the text line and the grid columns come from compose. The indices given in source count the
// fields it adds, in order: 0 the name, 1 the mobile, 2 the room, 3 and 4 the dates, 5 the days, 6
// Disdetta. Reordering fields here shifts those indices.
void compose(RecordList::LineBuilder &b)
{
    b.name(F::Cognome, F::Nome, 30)
        .text(QLatin1StringView("  Cel. "))
        .padded(F::Cellulare, 15)
        .text(QLatin1StringView("  Camera: "))
        .padded(F::Camera, 20)
        .text(QLatin1StringView("  Arrivo: "))
        .padded(F::DataEnt, 10)
        .text(QLatin1StringView("  Partenza: "))
        .padded(F::DataUsc, 10)
        .text(QLatin1StringView("  Giorni: "))
        .padded(F::Giorni, 2)
        .text(QLatin1StringView("  Disdetta: "))
        .field(F::Disdetta);
}

} // namespace

QString line(const char *record)
{
    RecordList::LineBuilder b(record);
    compose(b);
    return b.take();
}

RecordList::Source source(const RecordList::SearchFilters &filters)
{
    // The filters are captured by value in the selection lambda, so the source does not depend on
    // the caller's object. The grid puts the name, room and dates first and the mobile last.
    return {registroPath(),
            TVisita::Size,
            [filters](const char *rec) { return filters.selects(rec); },
            &line,
            &compose,
            RecordList::columns(&compose, {{0, "Cognome e nome"},
                                           {2, "Camera"},
                                           {3, "Arrivo"},
                                           {4, "Partenza"},
                                           {5, "Giorni"},
                                           {6, "Disdetta"},
                                           {1, "Cellulare"}}),
            filters.narrowing(),
            RecordList::reads(&compose, filters)};
}

} // namespace BookingSearch
