#pragma once
#include <QString>

namespace Codes {

// The state of the code tables ("100000216") for an ISO 3166-1 alpha-3 code as travel documents
// print it ("DEU", and ICAO's own "D", "GBD", "XXA" ...); empty when the tables hold no state for
// it.
QString stateOfIso3(const QString &alpha3);

} // namespace Codes
