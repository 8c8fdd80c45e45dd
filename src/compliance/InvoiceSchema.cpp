#include "compliance/InvoiceSchema.h"

#include <QFile>
#include <QString>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlschemas.h>

static void registerSchemaResources() { Q_INIT_RESOURCE(schema); }

namespace InvoiceSchema {

namespace {

QByteArray resource(const char *name)
{
    static const bool registered = (registerSchemaResources(), true);
    Q_UNUSED(registered);
    QFile f(QStringLiteral(":/fatturapa/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray &signatureSchema()
{
    static const QByteArray bytes = resource("xmldsig-core-schema.xsd");
    return bytes;
}

// The main schema imports the signature schema from the W3C's address: it is served from the
// program instead, and nothing else is ever fetched.
xmlParserInputPtr shippedOnly(const char *url, const char *, xmlParserCtxtPtr ctxt)
{
    if (url && QByteArray(url).endsWith("xmldsig-core-schema.xsd") && !signatureSchema().isEmpty())
        return xmlNewStringInputStream(ctxt, reinterpret_cast<const xmlChar *>(signatureSchema().constData()));
    return nullptr;
}

void collect(void *to, xmlErrorPtr e)
{
    auto *out = static_cast<QStringList *>(to);
    if (!e || !e->message)
        return;
    const QString text = QString::fromUtf8(e->message).trimmed();
    *out << (e->line > 0 ? QStringLiteral("riga %1: %2").arg(e->line).arg(text) : text);
}

struct Schema {
    xmlSchemaPtr schema = nullptr;
    QStringList problems;
    Schema()
    {
        static const QByteArray main = resource("Schema_del_file_xml_FatturaPA_v1.2.2.xsd");
        const xmlExternalEntityLoader before = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(shippedOnly);
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewMemParserCtxt(main.constData(), int(main.size()));
        if (parser) {
            xmlSchemaSetParserStructuredErrors(parser, collect, &problems);
            schema = xmlSchemaParse(parser);
            xmlSchemaFreeParserCtxt(parser);
        }
        xmlSetExternalEntityLoader(before);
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
    static const Schema shipped;
    if (!shipped.schema)
        return shipped.problems;
    QStringList problems;
    xmlDocPtr doc = xmlReadMemory(xml.constData(), int(xml.size()), "fattura.xml", nullptr,
                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc)
        return {QStringLiteral("Il documento non è XML ben formato.")};
    xmlSchemaValidCtxtPtr v = xmlSchemaNewValidCtxt(shipped.schema);
    xmlSchemaSetValidStructuredErrors(v, collect, &problems);
    const int rc = xmlSchemaValidateDoc(v, doc);
    xmlSchemaFreeValidCtxt(v);
    xmlFreeDoc(doc);
    if (rc != 0 && problems.isEmpty())
        problems << QStringLiteral("Il documento non rispetta lo schema della fattura elettronica.");
    return problems;
}

} // namespace InvoiceSchema
