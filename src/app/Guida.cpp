/*
 * Supplies the user guide's text and the dialog that shows it. Each topic's paragraphs are held in
 * a function-local static list that is built on its first call and then reused. HelpTopic::titles
 * lists the ten topic titles, HelpTopic::paragraphs maps a title back to its list, and
 * HelpTopic::text joins that list into one string. TfrmGuida lays out a title label, a read-only
 * text area and a row with a PDF link and a close button. A caller builds the dialog and then
 * calls showTopic with one of the titles to fill it.
 */
#include "app/Guida.h"

#include "app/LinkLook.h"
#include "app/PasswordStore.h"
#include "base/ProgramFolder.h"
#include "base/Text.h"
#include "platform/OpenURL.h"
#include "platform/ScreenKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The topics' paragraphs, word for word as the operator reads them.
const QStringList &kGuests()
{
    // Built on the first call and kept until the program ends, so the returned reference is always
    // valid. kGeneral splits the first of these nine paragraphs at a fixed phrase, so that phrase
    // must stay in the first paragraph word for word.
    static const QStringList p{
        QStringLiteral(
            "L'app Anagrafica clienti e consumazioni è studiata per memorizzare i dati anagrafici e registrare i "
            "servizi e le consumazioni addebitate a ciascun ospite durante la sua permanenza presso la propria "
            "struttura ricettiva. I dati del cliente potranno inoltre essere importati nell'ambiente per la "
            "registrazione delle prenotazioni. Nella scheda di ogni cliente è possibile archiviare i seguenti dati: "
            "cognome e nome, sesso, codice fiscale, partita IVA, tipo di alloggiato (ospite singolo, capofamiglia, "
            "capogruppo, familiare, membro del gruppo), data, luogo e Stato di nascita, cittadinanza, via e numero "
            "civico, Comune di residenza, tipo di documento di identità, numero del documento, luogo di rilascio, data "
            "di rilascio e data di scadenza, recapiti telefonici (casa, ufficio, cellulare, fax), indirizzo e-mail, "
            "numero di carta di credito con relativa scadenza, IBAN e intestatario del conto corrente bancario, "
            "tariffa applicata, tipologia di camera (singola, doppia, matrimoniale, tripla, quadrupla, singola uso "
            "doppia, doppia uso singola, ecc.), formula prescelta (pernottamento e colazione, mezza pensione, pensione "
            "completa), supplementi applicati, servizi richiesti, qualsiasi questione in sospeso, eventuali acconti "
            "versati ed ogni ulteriore annotazione."),
        QStringLiteral(
            "Premendo il pulsante Conto Cliente si accede ad una schermata in cui è possibile annotare tutti i servizi "
            "e le consumazioni da mettere in conto. Per ciascuna voce va indicata la data, la descrizione del servizio "
            "o consumazione e l'importo da addebitare. Tali dati possono essere digitati sul momento oppure importati "
            "dal Tariffario prodotti e servizi utilizzando i pulsanti a destra di ciascun rigo. Su richiesta "
            "dell'ospite, si può mandare in stampa il conto in qualsiasi momento o esportarlo in Excel. Al termine "
            "della permanenza, dopo che è stato saldato quanto dovuto, è possibile cancellare il conto abbinato alla "
            "scheda anagrafica del cliente per preparare l'ambiente a registrare servizi e consumazioni per un "
            "eventuale nuovo soggiorno dell'ospite presso la propria struttura ricettiva."),
        QStringLiteral("Per inserire una nuova scheda in archivio, bisogna premere il pulsante Nuovo, compilare i "
                       "campi di testo che interessano e premere Salva. Per modificare una scheda già in archivio, "
                       "basta visualizzarla nella schermata di lavoro utilizzando la funzione di ricerca o le frecce "
                       "di scorrimento dei record, aggiornare i dati e premere Salva."),
        QStringLiteral("I dati relativi al tipo di alloggiato, al Comune di nascita, allo Stato di nascita, allo Stato "
                       "di cittadinanza, al tipo di documento e al luogo di rilascio del documento possono essere "
                       "selezionati da apposite liste che compaiono facendo clic sui pulsanti presenti a destra dei "
                       "campi di testo corrispondenti."),
        QStringLiteral("La casella Segnala va spuntata se esistono eventuali questioni in sospeso con il cliente "
                       "affinché il nominativo sia incluso in un elenco degli ospiti da ricontattare nel momento in "
                       "cui ci saranno delle novità. Per visualizzare tale elenco è sufficiente fare clic sull'icona "
                       "del segnale triangolare con il punto esclamativo."),
        QStringLiteral("I campi riferiti al codice fiscale, alla partita IVA, al numero di carta di credito e all'IBAN "
                       "sono affiancati da pulsanti che permettono di verificare la validità dei dati immessi. Se il "
                       "numero di partita IVA è corretto, ci verrà comunicato anche l'Ufficio che lo ha rilasciato. "
                       "Per inviare un messaggio di posta elettronica al cliente selezionato, basta fare clic sul "
                       "pulsante a destra del campo di testo dell'indirizzo e-mail."),
        QStringLiteral("E' possibile utilizzare una cartella abbinata a ciascuna scheda in cui conservare un numero "
                       "illimitato di documenti riferiti al cliente (ad esempio, la copia digitale della sua carta di "
                       "identità). In maniera simile, la funzione Allega file permette di allegare fino a tre file "
                       "alla scheda di ciascun ospite descrivendone il contenuto in appositi campi di testo."),
        QStringLiteral(
            "Il pulsante Trova consente di effettuare ricerche in archivio funzionanti anche con chiave parziale, "
            "ossia indicando una o più parole consecutive presenti nei campi di testo utilizzati come filtri di "
            "ricerca. Per ogni ricerca è possibile utilizzare uno o più campi contemporaneamente e ciò consente, ad "
            "esempio, di ottenere l'elenco di tutti gli ospiti che richiedono un certo servizio o tipo di camera, "
            "oppure che preferiscono una determinata formula quale la mezza pensione o la pensione completa. I "
            "risultati di ricerca possono essere stampati su carta."),
        QStringLiteral("L'archivio anagrafico dei clienti può essere esportato in un foglio di Microsoft Excel mentre "
                       "le singole schede possono essere stampate su carta.")};
    return p;
}

// Five paragraphs. kGeneral also includes them whole inside the general topic, so an edit here
// shows up in both topics.
const QStringList &kPriceList()
{
    static const QStringList p{
        QStringLiteral("L'app Tariffario prodotti e servizi visualizza, all'apertura della schermata di lavoro, una "
                       "lista in cui bisogna inserire i prodotti e servizi offerti dalla propria struttura ricettiva "
                       "per poterli poi importare velocemente nel conto del cliente."),
        QStringLiteral("L'elenco dei prodotti e servizi deve essere creato aggiungendo le voci una a una. A tal fine, "
                       "bisogna premere il pulsante Aggiungi voce, indicare il nome e il prezzo unitario del prodotto "
                       "o servizio e, infine, premere Aggiungi voce all'elenco."),
        QStringLiteral("Per eliminare un prodotto o servizio dall'elenco, basta selezionarlo con un clic e premere il "
                       "pulsante Elimina voce."),
        QStringLiteral("E' possibile modificare in qualsiasi momento un prodotto o servizio presente in elenco se, ad "
                       "esempio, si vuole migliorare la sua descrizione o cambiare il suo prezzo. Per effettuare le "
                       "modifiche, bisogna selezionare con un clic il prodotto o servizio di interesse, premere il "
                       "pulsante Modifica voce, apportare le variazioni desiderate al nome del prodotto o servizio o "
                       "al suo prezzo e, infine, fare clic su Modifica voce in elenco."),
        QStringLiteral("Il pulsante Stampa elenco permette di ottenere su carta l'elenco completo dei prodotti e "
                       "servizi da noi inseriti. Per salvare il tariffario, è sufficiente uscire dalla schermata di "
                       "lavoro premendo il pulsante Applica e chiudi.")};
    return p;
}

// Ten paragraphs. kGeneral also includes them whole after the price list, so an edit here shows up
// in both topics.
const QStringList &kBookings()
{
    static const QStringList p{
        QStringLiteral(
            "L'app Registro arrivi e partenze gestisce le schede da compilarsi quando il cliente effettua la "
            "prenotazione della camera (normalmente per telefono o tramite e-mail). Tale archivio permette di "
            "registrare per ogni ospite la data e l'ora di arrivo e di partenza, il numero o nome della camera "
            "assegnata all'ospite, il numero di persone adulte e di bambini che alloggeranno nella camera, i giorni di "
            "pernottamento, il numero di cellulare dell'ospite, il cognome e nome, il sesso, la data e il luogo di "
            "nascita, la cittadinanza, il tipo di alloggiato (ospite singolo, capofamiglia, capogruppo, familiare, "
            "membro del gruppo), gli estremi di un documento di riconoscimento, l'indirizzo e-mail, la tariffa "
            "applicata ed eventuali supplementi."),
        QStringLiteral("Per creare la scheda di una nuova prenotazione bisogna fare clic sul pulsante Nuovo, compilare "
                       "i campi di testo che interessano e premere Salva. Si tenga presente che i campi relativi alla "
                       "data di arrivo e di partenza, al numero di giorni di pernotto e al cognome e nome dell'ospite "
                       "sono a compilazione obbligatoria."),
        QStringLiteral(
            "Il pulsante Duplica è utile se si vuole registrare una prenotazione riferita a un cliente che è già stato "
            "ospite della struttura ricettiva. Per duplicare i dati, basta servirsi del pulsante Trova per richiamare "
            "la scheda della prenotazione già archiviata, fare clic su Duplica, apportare le modifiche e premere "
            "Salva. Si tenga presente che è anche possibile importare i dati dell'ospite dall'archivio anagrafico dei "
            "clienti e delle consumazioni servendosi del pulsante a destra del campo riservato al nome."),
        QStringLiteral("Per garantire una corretta compilazione della scheda, i dati relativi al tipo di alloggiato, "
                       "al Comune di nascita, allo Stato di nascita, allo Stato di cittadinanza, al tipo di documento "
                       "e al luogo di rilascio del documento possono essere selezionati da apposite liste che "
                       "compaiono facendo clic sui pulsanti presenti a destra dei campi di testo corrispondenti."),
        QStringLiteral(
            "Il pulsante Invia consente di inviare tramite e-mail un messaggio al cliente in cui si conferma "
            "l'avvenuta prenotazione della quale si riepilogano i dati principali. Nello stesso messaggio, si comunica "
            "al cliente la procedura che dovrà seguire nel caso in cui volesse disdire la prenotazione."),
        QStringLiteral("Quando l'ospite ha terminato la sua permanenza e sta per lasciare la struttura ricettiva, "
                       "l'operatore può richiamare la sua scheda utilizzando il pulsante Clienti in partenza oggi e "
                       "facendo doppio clic sul nominativo di interesse nell'elenco che appare. Dopo aver richiamato "
                       "con un doppio clic la scheda del cliente dalla finestra di ricerca, l'operatore potrà quindi "
                       "inserire l'ora di uscita e salvare i cambiamenti."),
        QStringLiteral(
            "Nel caso in cui un cliente dovesse disdire la propria prenotazione, l'operatore dovrà richiamare la "
            "relativa scheda in archivio, mettere il segno di spunta sulla casella Disdetta e salvare le modifiche. "
            "Così facendo, la scheda della prenotazione annullata non comparirà più negli elenchi dei clienti in "
            "arrivo o in partenza, mentre potrà essere ripescata utilizzando la funzione Trova, dove comunque figurerà "
            "come prenotazione disdetta. Si capisce che questa funzione può essere sfruttata anche se si è in attesa "
            "di ricevere una conferma di prenotazione da parte di un cliente. Infatti, si potrebbe lasciare la spunta "
            "sulla casella Disdetta fino al momento in cui il cliente non confermi."),
        QStringLiteral(
            "Il pulsante Trova permette di ottenere riepiloghi personalizzati adoperando come filtro di ricerca uno o "
            "più campi contemporaneamente, in particolare la data di arrivo e di partenza del cliente, il suo cognome "
            "e nome, il numero della camera prenotata, il numero di cellulare, il Comune di nascita, il numero del "
            "documento di riconoscimento, la tariffa applicata e i supplementi. Con questa funzione è possibile "
            "ottenere, per esempio, lo storico di tutti i pernottamenti effettuati dal cliente presso la nostra "
            "struttura ricettiva, utilizzando il cognome e il nome del cliente come filtro."),
        QStringLiteral(
            "Ci sono anche pulsanti che permettono di visualizzare tutti i clienti in arrivo o in partenza nella "
            "giornata corrente oppure quelli che arriveranno a cominciare dal giorno dopo. Inoltre, si può richiamare "
            "una scheda utilizzando le frecce di scorrimento, che consentono di visualizzare la prenotazione "
            "precedente o quella successiva, oppure di posizionarsi in testa o in coda all'archivio."),
        QStringLiteral("La scheda di prenotazione può essere stampata in duplice copia su un unico foglio A4, in modo "
                       "da consegnare una copia al cliente e trattenere l'altra. L'intero registro degli arrivi e "
                       "delle partenze può essere invece esportato in un foglio di Microsoft Excel.")};
    return p;
}

// Three paragraphs that the general topic does not repeat. The last two are identical to the last
// two of kBookingExport, so a change to the export steps has to be made in both lists.
const QStringList &kGuestExport()
{
    static const QStringList p{
        QStringLiteral(
            "Il pulsante Esporta archivio consente di esportare l'archivio anagrafico dei clienti in un foglio di "
            "lavoro di Microsoft Excel, che potrà essere aperto con qualsiasi software in grado di gestire i file in "
            "formato XLS (ad esempio, con Open Office, Libre Office o Microsoft Office)."),
        QStringLiteral(
            "Dopo aver aperto la finestra contenente la griglia dei dati, bisogna fare clic sull'icona di Excel. "
            "Questa operazione crea in tempo reale un file in formato .XLS contenente le schede in archivio, che potrà "
            "essere aperto immediatamente rispondendo affermativamente al messaggio di domanda che appare."),
        QStringLiteral(
            "A questo punto è sufficiente salvare il file sul proprio disco fisso assegnandogli un nome qualsiasi.")};
    return p;
}

// Shares its second and third paragraphs word for word with kGuestExport. Only the first paragraph
// differs, naming the booking register instead of the guest archive.
const QStringList &kBookingExport()
{
    static const QStringList p{
        QStringLiteral("Il pulsante Esporta archivio consente di esportare il registro delle prenotazioni in un foglio "
                       "di lavoro di Microsoft Excel, che potrà essere aperto con qualsiasi software in grado di "
                       "gestire i file in formato XLS (ad esempio, con Open Office, Libre Office o Microsoft Office)."),
        QStringLiteral(
            "Dopo aver aperto la finestra contenente la griglia dei dati, bisogna fare clic sull'icona di Excel. "
            "Questa operazione crea in tempo reale un file in formato .XLS contenente le schede in archivio, che potrà "
            "essere aperto immediatamente rispondendo affermativamente al messaggio di domanda che appare."),
        QStringLiteral(
            "A questo punto è sufficiente salvare il file sul proprio disco fisso assegnandogli un nome qualsiasi.")};
    return p;
}

// The menu's topic opens and closes with its own paragraphs and repeats the three apps' topics between.
const QStringList &kGeneral()
{
    // The lambda runs once, on the first call. It calls kGuests, kPriceList and kBookings, whose
    // own statics are built first if needed, so the general topic always copies their current
    // fixed text.
    static const QStringList p = [] {
        // A copy of the first guests paragraph. Its leading sentences become a paragraph of their
        // own, and the rest follows as another, so the general topic reads with a break there.
        const QString first = kGuests().first();
        // The split point. This phrase must end a sentence inside kGuests().first(), since the
        // text is cut right after it.
        const QString cut = QStringLiteral("registrazione delle prenotazioni.");
        // End index just past the phrase's final period. For example, if the phrase started at
        // index 300, end would be 300 + 33 = 333. If the phrase were absent, indexOf gives -1 and
        // end becomes 32, so the cut would fall after the 32nd character.
        const qsizetype end = first.indexOf(cut) + cut.size();
        QStringList l;
        l << QStringLiteral(
            "Lunaresca è un software progettato per gestire facilmente le prenotazioni delle camere e altri servizi di "
            "alberghi, bed & breakfast, pensioni, motel, residence, case vacanza, campeggi e così via. Il programma "
            "dispone di diverse app interagenti che permettono di archiviare l'anagrafica degli ospiti della propria "
            "struttura ricettiva prendendo nota dei servizi e delle consumazioni da addebitare a ciascuno di loro, di "
            "creare un tariffario dei prodotti e servizi offerti, di registrare nel dettaglio le prenotazioni e i "
            "soggiorni dei clienti per avere uno storico degli arrivi e delle partenze.");
        // The first piece runs up to and including the period. The remainder starts with the space
        // that follows, so it passes through Text::trimmed before becoming its own paragraph.
        l << first.left(end) << Text::trimmed(first.mid(end));
        // mid(1) skips the first guests paragraph, which was just added in two pieces. The other
        // eight follow, then all five price-list paragraphs and all ten booking paragraphs. With
        // the intro paragraph and the five closing ones, the general topic has 1 + 2 + 8 + 5 + 10
        // + 5 = 31 paragraphs.
        l << kGuests().mid(1) << kPriceList() << kBookings();
        l << QStringLiteral(
            "Lunaresca è fortemente integrato con Excel, dal momento che tutti gli applicativi consentono di esportare "
            "i dati nel formato del software della Microsoft. A tal fine, è sufficiente che nel proprio computer sia "
            "installata una qualsiasi applicazione per la gestione dei file in formato XLS (ad esempio, Open Office, "
            "Libre Office o Microsoft Office).");
        // Two sentences joined by a space make one paragraph. The first-access password is
        // inserted between double quotes. The list is built once, so the text keeps the value
        // PasswordStore::FirstPassword had at kGeneral's first call.
        l << QStringLiteral(
                 "Conformemente alla normativa sulla privacy, l'accesso al software è protetto da una password "
                 "che deve essere costituita da almeno otto caratteri e che può essere cambiata dall'utente "
                 "autorizzato tutte le volte che desidera.")
                 + u' '
                 + QStringLiteral("Per il primo accesso al programma e dopo ogni installazione, bisogna utilizzare la "
                                  "parola chiave")
                 + QStringLiteral(" \"") + PasswordStore::FirstPassword + QStringLiteral("\" ")
                 + QStringLiteral("(scritta senza le virgolette).");
        l << QStringLiteral("Il software può essere utilizzato anche in una rete locale se si ha necessità di "
                            "condividere gli archivi fra più postazioni di lavoro.");
        l << QStringLiteral("Lunaresca può essere utilizzato anche su chiavetta USB. A tal fine, basta copiare la "
                            "cartella del programma su pen-drive e fare doppio clic sull'icona dell'applicazione per "
                            "eseguirla. La copia della cartella su dispositivo esterno è anche il metodo più veloce "
                            "per effettuare il backup di tutti gli archivi.");
        l << QStringLiteral("Lunaresca è quindi una semplice suite gestionale che aiuta a prendersi cura degli ospiti "
                            "di alberghi o bed & breakfast da quando prenotano la camera fino al giorno della loro "
                            "partenza. L'utente rimarrà piacevolmente sorpreso nel constatare come il software "
                            "richieda tempi di apprendimento praticamente nulli.");
        // The export, structure, ISTAT, tourist tax and invoice topics are not part of this list.
        // They are reached only through their own titles.
        return l;
    }();
    return p;
}

// Three paragraphs. They are not repeated in the general topic.
const QStringList &kStructure()
{
    static const QStringList p{
        QStringLiteral("La schermata Dati della struttura, che si apre dal menu principale, raccoglie i dati della "
                       "struttura ricettiva che servono per gli adempimenti: la denominazione, la partita IVA e il "
                       "codice fiscale (controllati con i pulsanti a lato), il regime fiscale, l'indirizzo con il "
                       "comune scelto dalla tabella dei comuni, il tipo e la classificazione della struttura e il tipo "
                       "di utenza sul portale Alloggiati Web."),
        QStringLiteral(
            "L'elenco delle camere riporta per ogni camera il nome scritto come nel campo Camera delle "
            "prenotazioni, i posti letto e, per chi gestisce appartamenti, l'identificativo di sei cifre "
            "assegnato dal portale Alloggiati Web. Il tableau delle camere mostra le camere in quest'ordine, "
            "anche quando non sono prenotate. I periodi di chiusura servono alla statistica ISTAT."),
        QStringLiteral("I dati si salvano con il pulsante Salva nel file Struttura.ini della cartella del programma; "
                       "chiudendo la schermata con modifiche non salvate il programma chiede se salvarle.")};
    return p;
}

// Four paragraphs. The last one gives the command-line forms as the operator should type them, so
// it must be edited by hand whenever those options change.
const QStringList &kIstat()
{
    static const QStringList p{
        QStringLiteral("Ogni mese, entro il giorno 5 del mese successivo, la struttura comunica alla Regione il "
                       "movimento dei clienti per la statistica ISTAT (modello C/59): gli arrivi e le presenze "
                       "(le notti trascorse) degli italiani per provincia di residenza e degli stranieri per stato di "
                       "residenza, e giorno per giorno le camere occupate."),
        QStringLiteral("La schermata Movimento dei clienti (ISTAT), che si apre dal menu principale e dal registro "
                       "arrivi e partenze, calcola tutto dal registro: conta ogni prenotazione non disdetta con date "
                       "valide, una per ospite, e prende la provenienza dalla residenza indicata nella scheda della "
                       "prenotazione. Le prenotazioni senza residenza o con date non valide compaiono nella scheda Da "
                       "verificare: un doppio clic le apre nel registro per completarle."),
        QStringLiteral("Il pulsante Stampa stampa il riepilogo e la tabella giorno per giorno, Esporta li scrive in un "
                       "file di Excel, Genera XML prepara il file del mese da caricare sul portale statistico della "
                       "Regione, con il codice della struttura indicato in Dati della struttura."),
        QStringLiteral("Lo stesso riepilogo si ottiene senza aprire il programma con il comando lunaresca --istat "
                       "mm/aaaa, e il file della Regione con lunaresca --ross1000 mm/aaaa.")};
    return p;
}

// Four paragraphs on the tourist tax rules, the night-by-night calculation and the summary screen.
// They are not repeated in the general topic.
const QStringList &kTouristTax()
{
    static const QStringList p{
        QStringLiteral(
            "Le regole dell'imposta di soggiorno del comune si inseriscono in Dati della struttura, pulsante "
            "Imposta di soggiorno: per ogni periodo la data di inizio e di fine (vuota se non è prevista), "
            "la tariffa per ospite e per notte, il numero massimo di notti tassate per soggiorno, l'età "
            "sotto la quale si è esenti, l'eventuale fascia di età con la riduzione e la sua percentuale, "
            "e se i residenti nel comune sono esenti; sotto, gli altri motivi di esenzione previsti dal "
            "comune, ciascuno con un codice di due cifre. I periodi non possono sovrapporsi."),
        QStringLiteral(
            "Il programma calcola l'imposta di ogni prenotazione notte per notte, con la tariffa del periodo "
            "di quella notte e l'età dell'ospite in quella notte; una prenotazione senza data di nascita "
            "leggibile è tassata come quella di un adulto e segnalata."),
        QStringLiteral("La schermata Riepilogo imposta di soggiorno, dal menu principale, mostra per un mese, un "
                       "trimestre o due date qualsiasi l'imposta di ogni prenotazione con le notti imponibili ed "
                       "esenti, l'imposta riscossa o rifiutata, i versamenti fatti al comune e, nella scheda "
                       "Dichiarazione annuale, i totali dell'anno che servono per la dichiarazione annuale. Stampa ed "
                       "Esporta producono il riepilogo del periodo."),
        QStringLiteral("Lo stesso riepilogo si ottiene senza aprire il programma con il comando lunaresca --imposta "
                       "gg/mm/aaaa gg/mm/aaaa, che scrive un file CSV.")};
    return p;
}

// Four paragraphs on electronic invoices. Like the other later topics, they appear only under
// their own title.
const QStringList &kInvoices()
{
    static const QStringList p{
        QStringLiteral("Dal conto di un cliente il programma prepara la fattura elettronica nel formato FatturaPA: "
                       "nella scheda del cliente si indicano, se serve, la denominazione dell'azienda, il paese e la "
                       "partita IVA, il codice destinatario di sette caratteri o l'indirizzo PEC; accanto a ogni riga "
                       "del conto si sceglie l'aliquota IVA (10% per pernottamenti e ristorazione, 22% per gli altri "
                       "servizi) o la natura dell'operazione (N1 per l'imposta di soggiorno)."),
        QStringLiteral(
            "Prima di scrivere il file il programma controlla la fattura con lo schema ufficiale e con le "
            "regole del Sistema di Interscambio (codice fiscale o partita IVA del cliente, totali, date, "
            "numerazione): se qualcosa non va la fattura non viene né numerata né scritta e il messaggio "
            "dice che cosa correggere. Le fatture sono numerate per anno, senza salti, e i file si trovano "
            "nella cartella Fatture_Elettroniche della cartella del programma (con gli archivi su un server, "
            "i file stanno sul server e il pulsante Apri cartella ne mostra una copia)."),
        QStringLiteral("La schermata Fatture elettroniche, dal menu principale, elenca le fatture emesse, permette di "
                       "cercarle, di stampare la copia di cortesia da consegnare al cliente e di emettere la nota di "
                       "credito che storna una fattura."),
        QStringLiteral("L'invio del file al Sistema di Interscambio, direttamente o tramite un intermediario, non è "
                       "compito del programma: il file va trasmesso con il servizio scelto dalla struttura.")};
    return p;
}

} // namespace

namespace HelpTopic {

// Ten titles in a fixed order. Every title here has a matching branch in paragraphs, so adding a
// topic means touching both functions, or its title will show an empty text.
QStringList titles()
{
    // Each title comes from its own function in HelpTopic, so the same string is used here and in
    // the comparisons in paragraphs.
    return {general(),       guests(),    priceList(), bookings(),   guestExport(),
            bookingExport(), structure(), istat(),     touristTax(), invoices()};
}

// Compares the given title with each topic's title in turn, by exact, case-sensitive QString
// equality. Returns a copy of the first matching list.
QStringList paragraphs(const QString &title)
{
    // The general topic is checked first. The order of the branches does not matter as long as the
    // ten titles differ from one another.
    if (title == general())
        return kGeneral();
    if (title == guests())
        return kGuests();
    if (title == priceList())
        return kPriceList();
    if (title == bookings())
        return kBookings();
    if (title == guestExport())
        return kGuestExport();
    if (title == bookingExport())
        return kBookingExport();
    if (title == structure())
        return kStructure();
    if (title == istat())
        return kIstat();
    if (title == touristTax())
        return kTouristTax();
    if (title == invoices())
        return kInvoices();
    // A title that matches no topic, including an empty string, gives an empty list. text then
    // turns that into an empty string.
    return {};
}

// Puts a blank line between paragraphs. For example, the paragraphs "A" and "B" give "A\r\n\r\nB".
// One paragraph is returned as it is, and an empty list gives an empty string.
QString text(const QString &title) { return paragraphs(title).join(QStringLiteral("\r\n\r\n")); }

} // namespace HelpTopic

// Builds every widget with this dialog as parent, so Qt frees them together with the dialog. The
// constructor shows no topic yet: the label holds placeholder text until showTopic is called.
TfrmGuida::TfrmGuida(QWidget *parent)
    : TDialog(parent, QStringLiteral(" Guida all'utilizzo del software"), QSize(760, 560))
{
    // Each widget gets a fixed object name, so it can be found by name with findChild.
    setObjectName(QStringLiteral("frmGuida"));
    lblTitolo = new QLabel(QStringLiteral("Argomento della guida."), this);
    lblTitolo->setObjectName(QStringLiteral("lblTitolo"));
    // A dynamic property on the title label. A style sheet can select the label by this value,
    // since the label carries no class or object name of its own for that purpose.
    lblTitolo->setProperty("look", QStringLiteral("helpTitle"));
    // Long titles wrap inside the label instead of widening the dialog.
    lblTitolo->setWordWrap(true);
    txtGuida = new QPlainTextEdit(this);
    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    // The operator can select and copy the text but not change it. Every showTopic call replaces
    // the whole content.
    txtGuida->setReadOnly(true);
    // Lines wrap at the widget's width, so each long paragraph reflows when the dialog is resized
    // rather than needing a horizontal scroll bar.
    txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtGuida->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Verdana 12 bold for the help text. If the font is not installed, Qt falls back to a font it
    // picks itself.
    txtGuida->setFont(QFont(QStringLiteral("Verdana"), 12, QFont::Bold));
    btnChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    btnChiudi->setObjectName(QStringLiteral("btnChiudi"));
    // The PDF picture button is connected below with &QToolButton::clicked, so ScreenKit::picture
    // must return a QToolButton.
    imgPDF = ScreenKit::picture(this, QStringLiteral("imgPDF"), QStringLiteral("pdf"), QString(), 32);
    lnkWeb = new QToolButton(this);
    lnkWeb->setObjectName(QStringLiteral("lnkWeb"));
    lnkWeb->setText(QStringLiteral("Visualizza guida in formato PDF"));
    // Auto-raise keeps the button flat, with no frame, until the pointer is over it, so it reads
    // as a link rather than a push button.
    lnkWeb->setAutoRaise(true);
    // Tahoma 14 underlined, the same look as a link in running text. Set before LinkLook::apply,
    // which receives both the link and its picture.
    QFont link(QStringLiteral("Tahoma"), 14);
    link.setUnderline(true);
    lnkWeb->setFont(link);
    LinkLook::apply(lnkWeb, imgPDF);

    // Chiudi closes the dialog through accept, so a modal exec() returns QDialog::Accepted.
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);
    // Both the text link and the picture next to it open the same PDF, so either one can be
    // clicked.
    connect(lnkWeb, &QToolButton::clicked, this, &TfrmGuida::lnkWebClick);
    connect(imgPDF, &QToolButton::clicked, this, &TfrmGuida::lnkWebClick);

    // The picture and the link go into one group and the close button into another.
    // ScreenKit::buttonRow builds the bottom row from these two groups.
    QHBoxLayout *bottom = ScreenKit::buttonRow({imgPDF, lnkWeb}, {btnChiudi});
    auto *l = new QVBoxLayout(this);
    l->addWidget(lblTitolo);
    // A stretch factor of 1 gives the text area all the extra height when the dialog grows. The
    // title and the bottom row keep their natural height.
    l->addWidget(txtGuida, 1);
    l->addLayout(bottom);
}

// Can be called again on the same dialog to switch topic. The label always shows the given title,
// even when the title matches no topic and the text area ends up empty.
void TfrmGuida::showTopic(const QString &title)
{
    lblTitolo->setText(title);
    // The text is looked up by the title's exact string, so the caller should pass one of the
    // values from HelpTopic::titles.
    txtGuida->setPlainText(HelpTopic::text(title));
}

// The full path of Guida.pdf in the program's folder, wrapped in double quotes. For example, a
// path /opt/app/Guida.pdf becomes "/opt/app/Guida.pdf", with the quotes as part of the string.
QString TfrmGuida::guideTarget() { return u'"' + ProgramFolder::file(QStringLiteral("Guida.pdf")) + u'"'; }

// Hands the quoted path to TMisc::Open. The link and the picture both end up here.
void TfrmGuida::lnkWebClick() { TMisc::Open(guideTarget()); }
