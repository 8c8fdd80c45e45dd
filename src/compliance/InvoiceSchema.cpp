/*
 * Checks an invoice's XML against the FatturaPA schema bundled as Qt resources, and rewords each
 * finding for the operator. The schema is parsed once, on the first validate() call, into a
 * function-local static Schema. During that parse, libxml2's external entity loader is swapped for
 * one that serves only the bundled signature schema. Parse and validation errors both go through
 * collect into a QStringList. explain() then matches each line by regex to name the field and the
 * kind of fault.
 */
#include "compliance/InvoiceSchema.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QString>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlschemas.h>

// Q_INIT_RESOURCE must be invoked outside any namespace, so it is wrapped here at global scope.
static void registerSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace InvoiceSchema {

namespace {

QByteArray resource(const char *name)
{
    // The static's initializer registers the resources exactly once, on the first call. A missing
    // resource yields an empty array.
    static const bool registered = (registerSchemaResources(), true);
    Q_UNUSED(registered);
    QFile f(QStringLiteral(":/fatturapa/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray &signatureSchema()
{
    // Read once and kept for the program's life, so every loader call hands out the same
    // NUL-terminated buffer.
    static const QByteArray bytes = resource("xmldsig-core-schema.xsd");
    return bytes;
}

// The main schema imports the signature schema from the W3C's address: it is served from the
// program instead, and nothing else is ever fetched.
xmlParserInputPtr shippedOnly(const char *url, const char *, xmlParserCtxtPtr ctxt)
{
    // Any URL ending in that name gets the bundled copy. Every other URL, and an empty resource,
    // returns nullptr, so the load fails rather than going elsewhere.
    if (url && QByteArray(url).endsWith("xmldsig-core-schema.xsd") && !signatureSchema().isEmpty())
        return xmlNewStringInputStream(ctxt, reinterpret_cast<const xmlChar *>(signatureSchema().constData()));
    return nullptr;
}

void collect(void *to, xmlErrorPtr e)
{
    auto *out = static_cast<QStringList *>(to);
    if (!e || !e->message)
        return;
    // A line of 12 gives "riga 12: <message>". A line of 0 means libxml2 had no position, so the
    // bare text is kept.
    const QString text = QString::fromUtf8(e->message).trimmed();
    *out << (e->line > 0 ? QStringLiteral("riga %1: %2").arg(e->line).arg(text) : text);
}

struct Schema {
    xmlSchemaPtr schema = nullptr;
    QStringList problems;
    Schema()
    {
        static const QByteArray main = resource("Schema_del_file_xml_FatturaPA_v1.2.2.xsd");
        // The loader is global to libxml2, so it is replaced only for this parse and the previous
        // one is restored afterwards.
        const xmlExternalEntityLoader before = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(shippedOnly);
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewMemParserCtxt(main.constData(), int(main.size()));
        if (parser) {
            xmlSchemaSetParserStructuredErrors(parser, collect, &problems);
            schema = xmlSchemaParse(parser);
            xmlSchemaFreeParserCtxt(parser);
        }
        xmlSetExternalEntityLoader(before);
        // The load failure goes ahead of libxml2's own messages. validate() returns this same list
        // on every later call.
        if (!schema)
            problems.prepend(QStringLiteral("Lo schema della fattura elettronica non si può caricare."));
    }
    ~Schema()
    {
        if (schema)
            xmlSchemaFree(schema);
    }
};

} // namespace

QStringList validate(const QByteArray &xml)
{
    // Built on the first call and never rebuilt: a schema that failed to load keeps failing for
    // the rest of the run.
    static const Schema shipped;
    if (!shipped.schema)
        return shipped.problems;
    QStringList problems;
    // NONET blocks fetches while parsing the document. NOERROR and NOWARNING silence libxml2's
    // default output, so malformed input yields only the single line below.
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "fattura.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return {QStringLiteral("Il documento non è XML ben formato.")};
    xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(shipped.schema);
    xmlSchemaSetValidStructuredErrors(v, collect, &problems);
    const int rc = xmlSchemaValidateDoc(v, doc);
    xmlSchemaFreeValidCtxt(v);
    xmlFreeDoc(doc);
    // Validation can fail without reporting a message. This line keeps the result non-empty, since
    // an empty list means valid.
    if (rc != 0 && problems.isEmpty())
        problems << QStringLiteral("Il documento non rispetta lo schema della fattura elettronica.");
    return problems;
}

QString explain(const QString &problem)
{
    static const QHash<QString, QString> fields = {
        {"Indirizzo", "l'indirizzo (Via)"},
        {"NumeroCivico", "il numero civico dell'indirizzo"},
        {"CAP", "il CAP"},
        {"Comune", "il comune"},
        {"Provincia", "la provincia (due lettere)"},
        {"Nazione", "lo stato (due lettere)"},
        {"Denominazione", "la ragione sociale"},
        {"Nome", "il nome"},
        {"Cognome", "il cognome"},
        {"CodiceFiscale", "il codice fiscale"},
        {"IdPaese", "il paese della partita IVA (due lettere)"},
        {"IdCodice", "la partita IVA o l'identificativo del cliente"},
        {"CodiceDestinatario", "il codice destinatario"},
        {"PECDestinatario", "la PEC"},
        {"RegimeFiscale", "il regime fiscale della struttura"},
        {"Descrizione", "la descrizione di una riga del conto"},
        {"Numero", "il numero della fattura"},
    };
    // Takes the local name after an optional namespace in braces: "Element '{ns}CAP': ..." gives
    // "CAP".
    static const QRegularExpression element(QStringLiteral("Element '(?:\\{[^}]*\\})?([A-Za-z]+)'"));
    const QRegularExpressionMatch m = element.match(problem);
    if (!m.hasMatch())
        return QStringLiteral("Un dato della fattura non è nella forma della fattura elettronica: controllare la "
                              "scheda del cliente, il conto e i dati della struttura.");
    const QString name = m.captured(1);
    // Names missing from the table fall back to "il dato <name>".
    const QString field = fields.value(name, QStringLiteral("il dato %1").arg(name));
    // A text type's pattern holds its length ("{1,60}"): a value beyond it is told as too long.
    static const QRegularExpression length(
        QStringLiteral("The value '(.*)' is not accepted by the pattern '.*\\{[0-9]+,([0-9]+)\\}\\)?'"));
    const QRegularExpressionMatch l = length.match(problem);
    QString what;
    // With pattern "...{1,60})" and a 75-character value, 75 > 60 gives "al massimo 60 caratteri".
    // A value within the limit falls through to the generic checks below.
    if (l.hasMatch() && l.captured(1).size() > l.captured(2).toInt())
        what = QStringLiteral("è troppo lungo (al massimo %1 caratteri)").arg(l.captured(2));
    else if (problem.contains(QLatin1String("maxLength")))
        what = QStringLiteral("è troppo lungo");
    else if (problem.contains(QLatin1String("minLength")))
        what = QStringLiteral("è vuoto o troppo corto");
    else if (problem.contains(QLatin1String("pattern")))
        what = QStringLiteral("contiene caratteri o ha una forma che la fattura elettronica non ammette");
    else if (problem.contains(QLatin1String("enumeration")))
        what = QStringLiteral("ha un valore che la fattura elettronica non ammette");
    else
        what = QStringLiteral("manca o non è accettato");
    return QStringLiteral("La fattura non si può emettere: %1 %2. Correggerlo nella scheda del cliente, nel conto o "
                          "nei dati della struttura.")
        .arg(field, what);
}

} // namespace InvoiceSchema
