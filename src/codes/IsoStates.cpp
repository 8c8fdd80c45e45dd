/*
 * Turns an ISO 3166-1 alpha-3 code, as printed on a travel document, into the nine-digit state
 * code of the compiled code tables. Two fixed tables are consulted. Territories held under codes
 * of their own map straight to a full code, while the state table maps to a number that is widened
 * into the state code. The result is returned only when the code tables hold a description for it,
 * so a mapping to a code the tables lack gives an empty string.
 */
#include "codes/IsoStates.h"

#include "codes/CodeTables.h"

#include <QHash>

namespace Codes {

namespace {

// ISO 3166-1 alpha-3 against the last digits of the states' codes, as ISTAT's list of foreign
// territorial units ("Codici delle unità territoriali estere") sets each state's ISO code beside
// its own; the codes ICAO Doc 9303 adds for documents (Germany's "D", the British nationalities,
// Kosovo, the stateless) are mapped to the state they stand for.
const QHash<QString, int> &isoTable()
{
    // Built once, on first use; keys are upper case because stateOfIso3 uppercases before looking
    // up, and each value is the tail that stateOfIso3 widens to six digits.
    static const QHash<QString, int> table = {
        {"ITA", 100},  {"ALB", 201}, {"AND", 202}, {"AUT", 203},  {"BEL", 206},  {"BGR", 209},  {"DNK", 212},
        {"FIN", 214},  {"FRA", 215}, {"DEU", 216}, {"D", 216},    {"GBR", 219},  {"GBD", 219},  {"GBO", 219},
        {"GBP", 219},  {"GBS", 219}, {"GRC", 220}, {"IRL", 221},  {"ISL", 223},  {"LIE", 225},  {"LUX", 226},
        {"MLT", 227},  {"MCO", 229}, {"NOR", 231}, {"NLD", 232},  {"POL", 233},  {"PRT", 234},  {"ROU", 235},
        {"SMR", 236},  {"ESP", 239}, {"SWE", 240}, {"CHE", 241},  {"UKR", 243},  {"HUN", 244},  {"RUS", 245},
        {"VAT", 246},  {"EST", 247}, {"LVA", 248}, {"LTU", 249},  {"HRV", 250},  {"SVN", 251},  {"BIH", 252},
        {"MKD", 253},  {"MDA", 254}, {"SVK", 255}, {"BLR", 256},  {"CZE", 257},  {"AFG", 301},  {"SAU", 302},
        {"BHR", 304},  {"BGD", 305}, {"BTN", 306}, {"MMR", 307},  {"BRN", 309},  {"KHM", 310},  {"LKA", 311},
        {"CHN", 314},  {"CYP", 315}, {"PRK", 319}, {"KOR", 320},  {"ARE", 322},  {"PHL", 323},  {"JPN", 326},
        {"JOR", 327},  {"IND", 330}, {"IDN", 331}, {"IRN", 332},  {"IRQ", 333},  {"ISR", 334},  {"KWT", 335},
        {"LAO", 336},  {"LBN", 337}, {"MDV", 339}, {"MYS", 340},  {"MNG", 341},  {"NPL", 342},  {"OMN", 343},
        {"PAK", 344},  {"QAT", 345}, {"SGP", 346}, {"SYR", 348},  {"THA", 349},  {"TUR", 351},  {"VNM", 353},
        {"YEM", 354},  {"KAZ", 356}, {"UZB", 357}, {"ARM", 358},  {"AZE", 359},  {"GEO", 360},  {"KGZ", 361},
        {"TJK", 362},  {"TWN", 363}, {"TKM", 364}, {"DZA", 401},  {"AGO", 402},  {"CIV", 404},  {"BEN", 406},
        {"BWA", 408},  {"BFA", 409}, {"BDI", 410}, {"CMR", 411},  {"CPV", 413},  {"CAF", 414},  {"TCD", 415},
        {"COM", 417},  {"COG", 418}, {"EGY", 419}, {"ETH", 420},  {"GAB", 421},  {"GMB", 422},  {"GHA", 423},
        {"DJI", 424},  {"GIN", 425}, {"GNB", 426}, {"GNQ", 427},  {"KEN", 428},  {"LSO", 429},  {"LBR", 430},
        {"LBY", 431},  {"MDG", 432}, {"MWI", 434}, {"MLI", 435},  {"MAR", 436},  {"MRT", 437},  {"MUS", 438},
        {"MOZ", 440},  {"NAM", 441}, {"NER", 442}, {"NGA", 443},  {"RWA", 446},  {"STP", 448},  {"SYC", 449},
        {"SEN", 450},  {"SLE", 451}, {"SOM", 453}, {"ZAF", 454},  {"SDN", 455},  {"SWZ", 456},  {"TZA", 457},
        {"TGO", 458},  {"TUN", 460}, {"UGA", 461}, {"ZMB", 464},  {"ZWE", 465},  {"ERI", 466},  {"SSD", 467},
        {"ATG", 503},  {"BHS", 505}, {"BRB", 506}, {"BLZ", 507},  {"CAN", 509},  {"CRI", 513},  {"CUB", 514},
        {"DMA", 515},  {"DOM", 516}, {"SLV", 517}, {"JAM", 518},  {"GRD", 519},  {"GTM", 523},  {"HTI", 524},
        {"HND", 525},  {"MEX", 527}, {"NIC", 529}, {"PAN", 530},  {"LCA", 532},  {"VCT", 533},  {"KNA", 534},
        {"USA", 536},  {"ARG", 602}, {"BOL", 604}, {"BRA", 605},  {"CHL", 606},  {"COL", 608},  {"ECU", 609},
        {"GUY", 612},  {"PRY", 614}, {"PER", 615}, {"SUR", 616},  {"TTO", 617},  {"URY", 618},  {"VEN", 619},
        {"AUS", 701},  {"FJI", 703}, {"KIR", 708}, {"NRU", 715},  {"NZL", 719},  {"PNG", 721},  {"SLB", 725},
        {"WSM", 727},  {"TON", 730}, {"TUV", 731}, {"VUT", 732},  {"MHL", 772},  {"FSM", 775},  {"PLW", 783},
        {"PRI", 790},  {"COD", 998}, {"XXA", 999}, {"SRB", 1000}, {"MNE", 1001}, {"RKS", 1002}, {"UNK", 1002},
        {"XKX", 1002},
    };
    return table;
}

// Territories the tables keep apart from the states, under codes of their own.
const QHash<QString, QString> &territories()
{
    // Full nine-digit codes, consulted before the state table, so these keys never reach it.
    static const QHash<QString, QString> table = {
        {"PSE", "110000001"}, {"MAC", "110000003"}, {"GIB", "110000004"}, {"HKG", "110000005"}, {"GBN", "110000011"},
    };
    return table;
}

} // namespace

QString stateOfIso3(const QString &alpha3)
{
    // Blanks around the code and letter case are ignored: " deu" becomes "DEU".
    const QString key = alpha3.trimmed().toUpper();
    // Empty when the key is not one of the territories.
    QString code = territories().value(key);
    if (code.isEmpty()) {
        const auto it = isoTable().constFind(key);
        // A key in neither table gives an empty string at once.
        if (it == isoTable().constEnd())
            return QString();
        // The number is zero-padded to six digits after "100": 216 gives "100000216" and 1000
        // gives "100001000".
        code = QStringLiteral("100%1").arg(*it, 6, 10, QChar(u'0'));
    }
    // A code the tables have no description for is not returned, even when a table maps to it.
    return stateName(code).isEmpty() ? QString() : code;
}

} // namespace Codes
