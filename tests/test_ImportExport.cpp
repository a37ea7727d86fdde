#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "core/CodePage.h"
#include "store/Ciphers.h"
#include "store/ImportExport.h"
#include "store/MemStreamIniFile.h"
#include "store/Profile.h"
#include "store/ProfileSeal.h"
#include "support/ScriptedPlatform.h"
#include "support/TestSupport.h"

namespace {

using Lines = std::vector<std::string>;

ListEntry Contact(const char* name, const char* number, const char* group) {
  return {W(name), {W(number), W(group)}, false};
}

ListEntry History(const char* when, const char* numbers, const char* account, const char* text) {
  return {when, {W(numbers), W(account), W(text)}, false};
}

ListEntry Template(const char* numbers, const char* text) { return {W(numbers), {W(text)}, false}; }

const char kCount[] = "\r\nPočet importovaných položiek: ";

}  // namespace

// Readable failures: the texts in UTF-8.
void PrintTo(const ListEntry& e, std::ostream* os) {
  *os << "{\"" << Cp1250ToUtf8(e.Caption) << "\"";
  for (const std::string& sub : e.SubItems) *os << ", \"" << Cp1250ToUtf8(sub) << "\"";
  *os << (e.Long ? ", long}" : "}");
}

// ---- Writing -----------------------------------------------------------------------------

TEST(ImportExportWrite, VCardCardsInBothVersionsWithTheGroupLineOnlyForAGroup) {
  const std::vector<ListEntry> contacts = {Contact("Jana Nová", "0905 123 456", "Rodina"),
                                           Contact("Peter", "+ 420 123 456 ", "")};
  EXPECT_EQ(ContactsVCardText(contacts, TContactFormat::VCard30),
            W("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Jana Nová\r\nFN:Jana Nová\r\n"
              "TEL;TYPE=HOME,VOICE:0905 123 456\r\nX-GROUP:Rodina\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Peter\r\nFN:Peter\r\n"
              "TEL;TYPE=HOME,VOICE:+ 420 123 456 \r\nEND:VCARD\r\n"));
  EXPECT_EQ(ContactsVCardText(contacts, TContactFormat::VCard21),
            W("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Jana Nová\r\nFN:Jana Nová\r\n"
              "TEL;HOME;VOICE:0905 123 456\r\nX-GROUP:Rodina\r\nEND:VCARD\r\n"
              "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Peter\r\nFN:Peter\r\n"
              "TEL;HOME;VOICE:+ 420 123 456 \r\nEND:VCARD\r\n"));
}

TEST(ImportExportWrite, CsvLinesOfTheThreeLists) {
  EXPECT_EQ(ContactsCsvText(
                {Contact("Jana", "0905 123 456", "Rodina"), Contact("Peter", "0911 222 333", "")}),
            W("Jana;0905 123 456;Rodina\r\nPeter;0911 222 333;\r\n"));
  EXPECT_EQ(HistoryCsvText({History("01.02.2010 10:00:00", "0905 123 456", "Moje konto",
                                    "Ahoj\r\nJano; ako sa máš")}),
            W("01.02.2010 10:00:00;0905 123 456;Moje konto;Ahoj|||Jano; ako sa máš\r\n"));
  EXPECT_EQ(
      TemplatesCsvText({Template("", "Ahoj\r\nJano"), Template("0905 123 456,+ 420 1 ", "x")}),
      W(";Ahoj|||Jano\r\n0905 123 456,+ 420 1 ;x\r\n"));
  EXPECT_EQ(ContactsCsvText({}), "");
}

TEST(ImportExportWrite, AnEntryWithoutTheElementsOfItsLineGivesNoText) {
  const ListEntry noGroup{"Jana", {"0905 123 456"}, false};
  EXPECT_FALSE(ContactsCsvText({Contact("Peter", "1", ""), noGroup}));
  EXPECT_FALSE(ContactsVCardText({noGroup}, TContactFormat::VCard30));
  EXPECT_FALSE(HistoryCsvText({{"01.02.2010 10:00:00", {"1", "konto"}, false}}));
  EXPECT_FALSE(TemplatesCsvText({{"0905 123 456", {}, false}}));
}

// ---- Lines and fields ---------------------------------------------------------------------

TEST(ImportExportRead, LinesEndAtCrLfCrOrLfAndTheTextAtItsFirstNul) {
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\r\nb", {"a", "b"}},
      {"a\rb\nc\r\n", {"a", "b", "c"}},
      {"a\r\r\nb", {"a", "", "b"}},
      {"\n\n", {"", ""}},
      {"a\n\r", {"a", ""}},
      {std::string("a;b\r\nc\0d\r\ne", 12), {"a;b", "c"}},
  };
  for (const auto& c : cases) EXPECT_EQ(ImportLines(c.text), c.lines) << c.text;
}

TEST(ImportExportRead, CsvFieldsAreTheFirstFourTextsBeforeASemicolon) {
  using F = std::array<std::string, 4>;
  const struct {
    const char* line;
    F fields;
  } cases[] = {
      {"", {"", "", "", ""}},
      {"a", {"a", "", "", ""}},
      {"a;b;c", {"a", "b", "c", ""}},
      {"a;b;", {"a", "b", "", ""}},
      {";x", {"", "x", "", ""}},
      {"a;;c;d;e;f", {"a", "", "c", "d"}},
      {"a;b;c;d;", {"a", "b", "c", "d"}},
      {";;;;", {"", "", "", ""}},
  };
  for (const auto& c : cases) EXPECT_EQ(CsvFields(c.line), c.fields) << c.line;
}

// ---- Address book ---------------------------------------------------------------------------

TEST(ImportExportContacts, CsvSkipsIncompleteLinesAndDuplicatesAndKeepsTheNumberAsWritten) {
  std::vector<ListEntry> contacts = {Contact("Jana", "0905 123 456", "Rodina")};
  const int added =
      ImportContactsCsv(contacts, {W("Jana;0905 123 456;Rodina"),  // already there
                                   W("Jana;0905 123 456;"),  // another group: a contact of its own
                                   W(";0905 111 222;x"), W("Bez čísla;;x"), "",
                                   W("Peter;0905111222"),   // not formatted
                                   W("Peter;0905111222;"),  // a duplicate of the line before
                                   W("jana;0905 123 456;Rodina;poznámka;ďalšie")});
  EXPECT_EQ(added, 3);
  const std::vector<ListEntry> expected = {
      Contact("Jana", "0905 123 456", "Rodina"), Contact("Jana", "0905 123 456", ""),
      Contact("Peter", "0905111222", ""), Contact("jana", "0905 123 456", "Rodina")};
  EXPECT_EQ(contacts, expected);
}

TEST(ImportExportContacts, VCardCardsByTheirNameNumbersAndGroup) {
  const struct {
    const char* what;
    Lines lines;
    std::vector<ListEntry> added;
  } cases[] = {
      {"two TEL lines",
       {"BEGIN:VCARD", "VERSION:3.0", "FN:Jana Nová", "TEL;TYPE=CELL:0905 123 456",
        "TEL;TYPE=HOME:0911 222 333", "END:VCARD"},
       {Contact("Jana Nová", "0905 123 456", ""), Contact("Jana Nová (2)", "0911 222 333", "")}},
      {"N only",
       {"BEGIN:VCARD", "N:Nová;Jana", "TEL;CELL:0905123456", "END:VCARD"},
       {Contact("Nová Jana", "0905123456", "")}},
      {"N with empty parts keeps its blanks",
       {"BEGIN:VCARD", "N:Nová;Jana;;;", "TEL;CELL:1", "END:VCARD"},
       {Contact("Nová Jana   ", "1", "")}},
      {"FN before N",
       {"BEGIN:VCARD", "N:Nova;Jana", "FN:  Jana N.  ", "TEL;X:1", "END:VCARD"},
       {Contact("Jana N.", "1", "")}},
      {"foreign number reduced",
       {"BEGIN:VCARD", "FN:Eva", "TEL;TYPE=WORK:+421 (905) 123-456", "END:VCARD"},
       {Contact("Eva", "+421 905 123456", "")}},
      {"group",
       {"BEGIN:VCARD", "FN:Eva", "X-GROUP: Práca ", "TEL;X:1", "END:VCARD"},
       {Contact("Eva", "1", "Práca")}},
      {"a number of no digits is skipped but counted",
       {"BEGIN:VCARD", "FN:Eva", "TEL;X:neznáme", "TEL;X:1", "END:VCARD"},
       {Contact("Eva (2)", "1", "")}},
      {"what the reader does not know",
       {"BEGIN:VCARD", "FN:Eva", "TEL:1", "tel;x:2", "item1.TEL;x:3", "TEL;x",
        "TEL;X:   ", "X-GROUP:", "FN:", "END:VCARD"},
       {}},
      {"no name", {"BEGIN:VCARD", "N:", "FN;CHARSET=UTF-8:Eva", "TEL;X:1", "END:VCARD"}, {}},
      {"lines outside a card",
       {"FN:Mimo", "TEL;X:9", "BEGIN:VCARD", "FN:Eva", "END:VCARD", "TEL;X:5", "END:VCARD",
        "begin:vcard", "FN:Iná", "TEL;X:6", "END:VCARD"},
       {}},
      {"a card starts afresh",
       {"BEGIN:VCARD", "FN:Eva", "X-GROUP:g", "TEL;X:1", "BEGIN:VCARD", "N:Ivan", "TEL;X:2",
        "END:VCARD"},
       {Contact("Ivan", "2", "")}},
  };
  for (const auto& c : cases) {
    std::vector<ListEntry> contacts;
    Lines lines;
    for (const std::string& l : c.lines) lines.push_back(W(l.c_str()));
    EXPECT_EQ(ImportContactsVCard(contacts, lines), int(c.added.size())) << c.what;
    EXPECT_EQ(contacts, c.added) << c.what;
  }
}

TEST(ImportExportContacts, AVCardImportedAgainAddsNothing) {
  const Lines file = {"BEGIN:VCARD",        "FN:Jana",
                      "X-GROUP:Rodina",     "TEL;X:0905 123 456",
                      "TEL;X:0911 222 333", "TEL;X:0944 555 666",
                      "END:VCARD"};
  std::vector<ListEntry> contacts = {Contact("Jana", "0911 222 333", "Rodina")};
  // The second number is there under the card's name already.
  EXPECT_EQ(ImportContactsVCard(contacts, file), 2);
  EXPECT_EQ(contacts.back(), Contact("Jana (3)", "0944 555 666", "Rodina"));
  EXPECT_EQ(ImportContactsVCard(contacts, file), 0);
  EXPECT_EQ(contacts.size(), 3u);
}

// A hand-made card file in the style address-book programs and phones write: CR LF, folded
// lines, parameters in lower case, grouped properties, properties this reader does not know.
TEST(ImportExportContacts, AVCardOfAnAddressBookProgramImportsWhatTheReaderKnows) {
  const std::string file =
      W("BEGIN:VCARD\r\n"
        "VERSION:3.0\r\n"
        "PRODID:-//Example Corp.//Contacts 2.4//EN\r\n"
        "N:Nováková;Jana;;;\r\n"
        "FN:Jana Nováková\r\n"
        "ORG:Firma s.r.o.;\r\n"
        "item1.TEL;type=pref:+421 905 123 456\r\n"
        "item1.X-ABLabel:_$!<Mobile>!$_\r\n"
        "TEL;TYPE=CELL:0905 111 222\r\n"
        "TEL;type=WORK;type=VOICE:+421 (2) 5555-1234\r\n"
        "tel;type=home:0907 000 000\r\n"
        "EMAIL;type=INTERNET;type=pref:jana@example.com\r\n"
        "NOTE:Dlhá poznámka\\, ktorá je zalomená na vi\r\n"
        " ac riadkov\r\n"
        "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD\r\n"
        " /2wBDAAgGBgcGBQgHBwcJCQgKDBQNDAsLDBkSEw8UHRofHh0aHBwgJC4nICIsIxwcKDcpLDAxNDQ0Hyc5\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\n"
        "VERSION:2.1\r\n"
        "N;CHARSET=UTF-8:Horváth;Peter;;;\r\n"
        "FN;CHARSET=UTF-8:Peter Horváth\r\n"
        "TEL;CELL;PREF:0911222333\r\n"
        "END:VCARD\r\n"
        "BEGIN:VCARD\r\n"
        "VERSION:4.0\r\n"
        "FN:Dlhé meno\\, ktoré je\r\n"
        "  zalomené\r\n"
        "TEL;VALUE=uri;TYPE=cell:tel:+421-908-765-432\r\n"
        "TEL:0944 555 666\r\n"
        "CATEGORIES:Rodina,Priatelia\r\n"
        "END:VCARD\r\n");
  std::vector<ListEntry> contacts;
  EXPECT_EQ(ImportContactsVCard(contacts, ImportLines(file)), 3);
  const std::vector<ListEntry> expected = {
      Contact("Jana Nováková", "0905 111 222", ""),
      Contact("Jana Nováková (2)", "+421 2 55551234", ""),
      Contact("Dlhé meno\\, ktoré je", "+421908765432", ""),
  };
  EXPECT_EQ(contacts, expected);

  // The same file as the UTF-8 most programs write: read byte for byte, the numbers come in
  // the same and the names keep their bytes.
  contacts.clear();
  EXPECT_EQ(ImportContactsVCard(contacts, ImportLines(Cp1250ToUtf8(file))), 3);
  ASSERT_EQ(contacts.size(), 3u);
  EXPECT_EQ(contacts[0].Caption, "Jana Nov\xC3\xA1kov\xC3\xA1");
  EXPECT_EQ(contacts[1].SubItems[0], "+421 2 55551234");
}

// ---- History and templates ------------------------------------------------------------------

TEST(ImportExportHistory, LinesNeedFourFieldsAndATime) {
  std::vector<ListEntry> history = {History("01.02.2010 10:00:00", "0905 123 456", "Konto", "A")};
  const int added = ImportHistoryCsv(
      history,
      {"01.02.2010 10:00:00;0905 123 456;Konto;A",                      // there already
       "01.02.2010 10:00:00;0905 123 456;Konto;B",                      // another text
       "01.02.2010 10:00:00;0905 123 456;;C",                           // no account
       "01.02.2010 10:00:00;0905 123 456;Konto",                        // no text
       "31.02.2010 10:00:00;0905 123 456;Konto;D",                      // no such day
       "01.02.2010 24:00:00;0905 123 456;Konto;E",                      // no such hour
       "text;0905 123 456;Konto;G",                                     //
       "02.02.2010 08:30:15;0905 1,+ 420 1 ;Konto;H; a ;to je koniec",  // cut at ";"
       "", "02.02.2010 08:30:15;0905 1,+ 420 1 ;Konto;H"});  // a duplicate of the one before
  EXPECT_EQ(added, 2);
  ASSERT_EQ(history.size(), 3u);
  EXPECT_EQ(history[1], History("01.02.2010 10:00:00", "0905 123 456", "Konto", "B"));
  EXPECT_EQ(history[2], History("02.02.2010 08:30:15", "0905 1,+ 420 1 ", "Konto", "H"));
}

TEST(ImportExportHistory, TheCaptionFormReadsAsATimeWhateverTheLocale) {
  const ScopedCommaLocale comma;
  EXPECT_TRUE(IsImportedHistoryTime("24.12.2008 23:59:59"));
  EXPECT_TRUE(IsImportedHistoryTime("29.02.2008 00:00:00"));
  EXPECT_FALSE(IsImportedHistoryTime("29.02.2009 00:00:00"));
  EXPECT_FALSE(IsImportedHistoryTime("24.12.2008 12:60:00"));
  EXPECT_FALSE(IsImportedHistoryTime("24.12.2008"));
  EXPECT_FALSE(IsImportedHistoryTime(""));
  // A time the sender's clock skipped at the change to summer time is still a caption.
  EXPECT_TRUE(IsImportedHistoryTime("28.03.2010 02:30:00"));
}

TEST(ImportExportHistory, TheSystemLocalesShortDateAndTimeReadAsATimeToo) {
  const QLocale system = QLocale::system();
  const QDateTime when(QDate(2010, 2, 1), QTime(10, 5, 7));
  for (QLocale::FormatType time : {QLocale::ShortFormat, QLocale::LongFormat}) {
    const QString text = system.toString(
        when, system.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + system.timeFormat(time));
    EXPECT_TRUE(IsImportedHistoryTime(ToCp1250(text))) << text.toStdString();
  }
}

TEST(ImportExportHistory, ATwoLineMessageGoesOutAsOneLineAndComesBackWithItsLineBreak) {
  const std::vector<ListEntry> sent = {
      History("01.02.2010 10:00:00", "0905 123 456", "Konto", "Ahoj\r\nJano\r\n|"),
      History("02.02.2010 10:00:00", "0905 123 456", "Konto", "a|b||c")};
  const std::optional<std::string> file = HistoryCsvText(sent);
  ASSERT_TRUE(file);
  EXPECT_EQ(ImportLines(*file).size(), 2u);
  std::vector<ListEntry> history;
  EXPECT_EQ(ImportHistoryCsv(history, ImportLines(*file)), 2);
  EXPECT_EQ(history, sent);
  // The stored texts are compared, so the same file adds nothing the second time.
  EXPECT_EQ(ImportHistoryCsv(history, ImportLines(*file)), 0);
}

TEST(ImportExportTemplates, TemplatesWithAndWithoutNumbersRoundTripAndComeOnce) {
  const std::vector<ListEntry> saved = {Template("", "Ahoj\r\nJano"),
                                        Template("0905 123 456", "Ahoj\r\nJano"),
                                        Template("0905 123 456", "Iný")};
  const std::optional<std::string> file = TemplatesCsvText(saved);
  ASSERT_TRUE(file);
  std::vector<ListEntry> templates;
  EXPECT_EQ(ImportTemplatesCsv(templates, ImportLines(*file + "0905 1;\r\n;\r\n")), 3);
  EXPECT_EQ(templates, saved);
  EXPECT_EQ(templates[0].Caption, "");
  EXPECT_EQ(ImportTemplatesCsv(templates, ImportLines(*file)), 0);
}

// ---- Files and formats ----------------------------------------------------------------------

TEST(ImportExportFiles, TheAddressBookFormatFollowsTheTypedExtension) {
  const struct {
    const char* path;
    bool vcard21;
    TContactFormat exported;
    TContactFormat imported;
  } cases[] = {
      {"/d/kontakty.vcf", false, TContactFormat::VCard30, TContactFormat::VCard30},
      {"/d/kontakty.vcf", true, TContactFormat::VCard21, TContactFormat::VCard30},
      {"/d/KONTAKTY.VCF", true, TContactFormat::VCard21, TContactFormat::VCard30},
      {"/d/kontakty.csv", true, TContactFormat::Csv, TContactFormat::Csv},
      {"/d/kontakty.Csv", false, TContactFormat::Csv, TContactFormat::Csv},
      {"/d/kontakty.txt", false, TContactFormat::Csv, TContactFormat::None},
      {"/d/kontakty", true, TContactFormat::Csv, TContactFormat::None},
      {"/d/a.vcf/kontakty", false, TContactFormat::Csv, TContactFormat::None},
      {"/d/kontakty.vcf.csv", false, TContactFormat::Csv, TContactFormat::Csv},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ContactExportFormat(QString::fromUtf8(c.path), c.vcard21), c.exported) << c.path;
    EXPECT_EQ(ContactImportFormat(QString::fromUtf8(c.path)), c.imported) << c.path;
  }
}

TEST(ImportExportFiles, AnExportedListFileIsTheListsBytesAndComesBackAsNothingNew) {
  QTemporaryDir dir;
  const std::vector<ListEntry> contacts = {Contact("Ľubo Šťastný", "0905 123 456", "Práca"),
                                           Contact("Eva", "+ 420 111", "")};
  const struct {
    const char* name;
    TContactFormat format;
  } files[] = {{"kontakty.csv", TContactFormat::Csv},
               {"kontakty.vcf", TContactFormat::VCard30},
               {"kontakty21.vcf", TContactFormat::VCard21}};
  for (const auto& f : files) {
    const QString path = dir.filePath(QString::fromLatin1(f.name));
    const TExchangeResult exported =
        ExportListFile(TExportItem::Contacts, contacts, path, f.format);
    EXPECT_TRUE(exported.Ok) << f.name;
    EXPECT_EQ(exported.Message, W("Export adresára prebehol úspešne."));
    const std::string bytes = FileBytes(path);
    EXPECT_EQ(bytes.substr(0, f.format == TContactFormat::Csv ? 12 : 11),
              f.format == TContactFormat::Csv ? W("Ľubo Šťastný") : "BEGIN:VCARD")
        << "Windows-1250, no byte-order mark";
    EXPECT_TRUE(bytes.ends_with("\r\n"));

    std::vector<ListEntry> again = contacts;
    const TExchangeResult imported =
        ImportListFile(TExportItem::Contacts, again, path, ContactImportFormat(path));
    EXPECT_TRUE(imported.Ok);
    EXPECT_EQ(imported.Count, 0) << f.name;
    EXPECT_EQ(imported.Message, W("Import adresára prebehol úspešne.") + W(kCount) + "0");
    EXPECT_EQ(again, contacts);
  }
}

TEST(ImportExportFiles, ImportsCountWhatTheyAddAndATextFileAddsNothing) {
  QTemporaryDir dir;
  const QString txt = dir.filePath(QStringLiteral("kontakty.txt"));
  ASSERT_TRUE(WriteFileBytes(txt, "Jana;0905 123 456;\r\n"));
  std::vector<ListEntry> contacts;
  TExchangeResult r =
      ImportListFile(TExportItem::Contacts, contacts, txt, ContactImportFormat(txt));
  EXPECT_TRUE(r.Ok);
  EXPECT_EQ(r.Count, 0);
  EXPECT_EQ(r.Message, W("Import adresára prebehol úspešne.") + W(kCount) + "0");
  EXPECT_TRUE(contacts.empty());

  const QString csv = dir.filePath(QStringLiteral("h.csv"));
  ASSERT_TRUE(WriteFileBytes(csv, "01.02.2010 10:00:00;1;K;a\r\n02.02.2010 10:00:00;1;K;b\r\n"));
  std::vector<ListEntry> history;
  r = ImportListFile(TExportItem::History, history, csv, TContactFormat::None);
  EXPECT_EQ(r.Count, 2);
  EXPECT_EQ(r.Message, W("Import histórie prebehol úspešne.") + W(kCount) + "2");
  std::vector<ListEntry> templates;
  r = ImportListFile(TExportItem::Templates, templates, csv, TContactFormat::None);
  EXPECT_EQ(r.Count, 2) << "a template is numbers and a text";
  EXPECT_EQ(r.Message, W("Import šablón prebehol úspešne.") + W(kCount) + "2");
  EXPECT_EQ(templates[0], Template("01.02.2010 10:00:00", "1"));
}

TEST(ImportExportFiles, AFileThatCannotBeReadChangesNothing) {
  QTemporaryDir dir;
  std::vector<ListEntry> contacts = {Contact("Jana", "1", "")};
  const QString missing = dir.filePath(QStringLiteral("chyba.csv"));
  const TExchangeResult r =
      ImportListFile(TExportItem::Contacts, contacts, missing, TContactFormat::Csv);
  EXPECT_FALSE(r.Ok);
  EXPECT_NE(r.Message.find(ToCp1250(missing)), std::string::npos) << r.Message;
  EXPECT_EQ(contacts.size(), 1u);
  EXPECT_FALSE(ImportListFile(TExportItem::History, contacts, dir.path(), TContactFormat::None).Ok)
      << "a folder";
}

TEST(ImportExportFiles, AFailedExportSaysSoAndLeavesTheFileAsItWas) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("stary.csv"));
  ASSERT_TRUE(WriteFileBytes(path, "predtym\r\n"));
  const struct {
    TExportItem item;
    std::vector<ListEntry> entries;
    QString path;
    const char* message;
  } cases[] = {
      {TExportItem::Contacts, {{"Jana", {"1"}, false}}, path, "Chyba pri exporte adresára!"},
      {TExportItem::History,
       {{"01.02.2010 10:00:00", {}, false}},
       path,
       "Chyba pri exporte histórie!"},
      {TExportItem::Templates, {{"1", {}, false}}, path, "Chyba pri exporte šablón!"},
      {TExportItem::Templates,
       {},
       dir.filePath(QStringLiteral("nie/je/t.csv")),
       "Chyba pri exporte šablón!"},
  };
  for (const auto& c : cases) {
    const TExchangeResult r = ExportListFile(c.item, c.entries, c.path, TContactFormat::Csv);
    EXPECT_FALSE(r.Ok) << c.message;
    EXPECT_EQ(r.Message, W(c.message));
  }
  EXPECT_EQ(FileBytes(path), "predtym\r\n");
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("stary.csv")})
      << "no temporary file stays behind";
}

// ---- The backup of a whole profile ---------------------------------------------------------

namespace {

class BackupTest : public ::testing::Test {
 protected:
  QString fileOf(const char* profile) const {
    return data_.path() + QStringLiteral("profiles/") + QString::fromUtf8(profile) +
           QStringLiteral(".dat");
  }
  ~BackupTest() override { ForgetProfileKeys(); }

  // A profile's file holding a setting and a contact; protected (sealed) by password when
  // one is given.
  std::string MakeProfile(const char* profile, const char* account,
                          const std::string& password = {}) {
    TMemStreamIniFile doc;
    doc.WriteString("Setup", "Konto", account);
    if (!password.empty()) {
      doc.WriteBool("Setup", "Security", true);
      doc.WriteString("Setup", "Pass", EncryptPassword(password));
    }
    WriteListEntries(doc, "Kontakty", {Contact("Jana", "0905 123 456", "")});
    EXPECT_TRUE(SaveProfile(profile, doc));
    return FileBytes(fileOf(profile));
  }
  // Imports the backup at path into "Jano", answering the question with answer and the
  // password of a sealed backup with password (none: the user gives none).
  TBackupImportResult Import(const QString& path, bool answer = true,
                             std::optional<std::string> password = std::nullopt) {
    return ImportProfileBackup(
        "Jano", path,
        [this, answer] {
          ++questions_;
          return answer;
        },
        [this, password](std::string& typed) {
          ++passwordAsks_;
          if (password) typed = *password;
          return password.has_value();
        });
  }
  QStringList ProfileFiles() const {
    return QDir(data_.path() + QStringLiteral("profiles")).entryList(QDir::Files | QDir::Hidden);
  }

  ScopedDataDir data_;
  ScopedScriptedPlatform platform_;
  QTemporaryDir elsewhere_;
  int questions_ = 0;
  int passwordAsks_ = 0;
};

const char kNotAProfile[] =
    "Zvolený súbor nie je zálohou profilu: je prázdny, poškodený alebo zašifrovaný iným "
    "kľúčom.\r\nPôvodné nastavenia zostali nezmenené.";

}  // namespace

TEST_F(BackupTest, TheBackupIsTheProfilesFileByteForByteForItsOwnerOnly) {
  const std::string profile = MakeProfile("Jano", "Moje");
  const QString path = elsewhere_.filePath(QStringLiteral("jano.zal"));
  ASSERT_TRUE(WriteFileBytes(
      path, "an older backup, longer than the profile's file ......................"));
  const TExchangeResult r = ExportProfileBackup("Jano", path);
  EXPECT_TRUE(r.Ok);
  EXPECT_EQ(r.Message, W("Export nastavení prebehol úspešne."));
  EXPECT_EQ(FileBytes(path), profile);
  EXPECT_EQ(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser);

  const TExchangeResult failed =
      ExportProfileBackup("Jano", elsewhere_.filePath(QStringLiteral("nie/je/jano.zal")));
  EXPECT_FALSE(failed.Ok);
  EXPECT_EQ(failed.Message, W("Chyba pri exporte nastavení!"));
}

TEST_F(BackupTest, AnImportAsksRenamesTheProfileToBakAndPutsTheBackupInItsPlace) {
  const std::string before = MakeProfile("Jano", "Stare");
  const std::string backup = MakeProfile("Iny", "Nove");
  const TBackupImportResult r = Import(fileOf("Iny"));
  EXPECT_EQ(r.Outcome, TBackupImport::Imported);
  EXPECT_EQ(r.Message, W("Import nastavení prebehol úspešne."));
  EXPECT_EQ(questions_, 1);
  EXPECT_EQ(FileBytes(fileOf("Jano")), backup);
  EXPECT_EQ(FileBytes(fileOf("Jano") + QStringLiteral(".bak")), before);
  EXPECT_EQ(LoadProfile("Jano")->ReadString("Setup", "Konto", ""), "Nove");

  // An earlier .bak stays as it is; the profile is replaced all the same.
  MakeProfile("Jano", "Tretie");
  EXPECT_EQ(Import(fileOf("Iny")).Outcome, TBackupImport::Imported);
  EXPECT_EQ(FileBytes(fileOf("Jano") + QStringLiteral(".bak")), before);
  EXPECT_EQ(FileBytes(fileOf("Jano")), backup);
  EXPECT_TRUE(platform_.dialogs().calls.empty()) << "the store showed nothing";
}

TEST_F(BackupTest, DecliningTheQuestionChangesNothing) {
  const std::string before = MakeProfile("Jano", "Stare");
  MakeProfile("Iny", "Nove");
  const TBackupImportResult r = Import(fileOf("Iny"), false);
  EXPECT_EQ(r.Outcome, TBackupImport::Declined);
  EXPECT_EQ(r.Message, "");
  EXPECT_EQ(FileBytes(fileOf("Jano")), before);
  EXPECT_FALSE(QFileInfo::exists(fileOf("Jano") + QStringLiteral(".bak")));
}

TEST_F(BackupTest, AProfileWithoutAFileTakesTheBackupWithoutAQuestion) {
  const std::string backup = MakeProfile("Iny", "Nove");
  EXPECT_EQ(Import(fileOf("Iny")).Outcome, TBackupImport::Imported);
  EXPECT_EQ(questions_, 0);
  EXPECT_EQ(FileBytes(fileOf("Jano")), backup);
  EXPECT_FALSE(QFileInfo::exists(fileOf("Jano") + QStringLiteral(".bak")));
}

TEST_F(BackupTest, AFileThatIsNoProfileIsRefusedAndTheProfileStaysByteForByte) {
  const std::string before = MakeProfile("Jano", "Stare");
  std::string random(3000, '\0');
  uint32_t x = 12345;
  for (char& c : random) c = char((x = x * 1103515245u + 12345u) >> 24);
  std::string otherKey = "[Setup]\r\nKonto=Cudzie\r\n\r\n";
  ASSERT_TRUE(ApplyProfileCipher(otherKey, "InyKluc123"));
  std::string noKnownSection = "[Ine]\r\nx=1\r\n\r\n";
  ASSERT_TRUE(ApplyProfileCipher(noKnownSection, MakeProfileKey()));
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"random bytes", random},
      {"empty", ""},
      {"another key", otherKey},
      {"not enciphered", "[Setup]\r\nKonto=Cudzie\r\n\r\n"},
      {"no section of a profile", noKnownSection},
  };
  for (const auto& c : cases) {
    const QString path = elsewhere_.filePath(QStringLiteral("zlá.zal"));
    ASSERT_TRUE(WriteFileBytes(path, c.bytes));
    EXPECT_EQ(BackupFormOf(c.bytes), TBackupForm::NotAProfile) << c.what;
    const TBackupImportResult r = Import(path);
    EXPECT_EQ(r.Outcome, TBackupImport::Refused) << c.what;
    EXPECT_EQ(r.Message, W(kNotAProfile)) << c.what;
    EXPECT_EQ(FileBytes(fileOf("Jano")), before) << c.what;
    EXPECT_EQ(ProfileFiles(), QStringList{QStringLiteral("Jano.dat")}) << c.what;
  }
  EXPECT_EQ(questions_, 0) << "nothing is asked about a file that cannot be imported";
  EXPECT_EQ(passwordAsks_, 0);

  const TBackupImportResult missing = Import(elsewhere_.filePath(QStringLiteral("nie.zal")));
  EXPECT_EQ(missing.Outcome, TBackupImport::Refused);
  EXPECT_TRUE(missing.Message.ends_with(W("\r\nPôvodné nastavenia zostali nezmenené.")));
  EXPECT_EQ(FileBytes(fileOf("Jano")), before);
}

TEST_F(BackupTest, ACopyThatFailsGivesThePreviousFileItsNameAgain) {
  const std::string before = MakeProfile("Jano", "Stare");
  // A backup larger than the room left on the disk below.
  TMemStreamIniFile large;
  for (int i = 0; i < 600; ++i)
    large.WriteString("Setup", "Kluc" + std::to_string(i), std::string(20, 'x'));
  ASSERT_TRUE(SaveProfile("Iny", large));
  ASSERT_GT(FileBytes(fileOf("Iny")).size(), 8192);

  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A disk that fills up after 8 KiB: writes beyond it fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{8192, 8192};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    const TBackupImportResult r = Import(fileOf("Iny"));
    _exit(r.Outcome != TBackupImport::CopyFailed                                            ? 1
          : r.Message != W("Chyba importu nastavení!\r\nBudú obnovené pôvodné nastavenia.") ? 2
                                                                                            : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not a failed copy, 2: another message";
  EXPECT_EQ(FileBytes(fileOf("Jano")), before);
  EXPECT_EQ(ProfileFiles(), (QStringList{QStringLiteral("Iny.dat"), QStringLiteral("Jano.dat")}))
      << "the .bak has its old name again, and no temporary file is left";
}

TEST_F(BackupTest, AProtectedProfilesBackupComesInWithItsPasswordOnly) {
  const std::string password = W("Heslo zálohy");
  const std::string sealed = MakeProfile("Iny", "Chranene", password);
  ASSERT_TRUE(IsSealedFile(sealed));
  EXPECT_EQ(BackupFormOf(sealed), TBackupForm::Sealed);
  ForgetProfileKeys();  // a backup made in another run
  const std::string before = MakeProfile("Jano", "Stare");
  const QString path = elsewhere_.filePath(QStringLiteral("chranene.zal"));
  ASSERT_TRUE(WriteFileBytes(path, sealed));

  const struct {
    const char* what;
    std::optional<std::string> password;
    TBackupImport outcome;
    const char* message;
  } refused[] = {
      {"no password given", std::nullopt, TBackupImport::Declined, ""},
      {"a wrong password", W("heslo zálohy"), TBackupImport::Refused,
       "Neplatné heslo!\r\nPôvodné nastavenia zostali nezmenené."},
  };
  for (const auto& c : refused) {
    const TBackupImportResult r = Import(path, true, c.password);
    EXPECT_EQ(r.Outcome, c.outcome) << c.what;
    EXPECT_EQ(r.Message, W(c.message)) << c.what;
    EXPECT_EQ(FileBytes(fileOf("Jano")), before) << c.what;
  }
  EXPECT_EQ(questions_, 0) << "the overwrite question comes after the password";

  std::string damaged = sealed;
  damaged[12] = char(damaged[12] ^ 0x01);  // the header's passes
  EXPECT_EQ(BackupFormOf(damaged), TBackupForm::NotAProfile);

  const TBackupImportResult r = Import(path, true, password);
  EXPECT_EQ(r.Outcome, TBackupImport::Imported);
  EXPECT_EQ(FileBytes(fileOf("Jano")), sealed);
  EXPECT_EQ(FileBytes(fileOf("Jano") + QStringLiteral(".bak")), before);
  const auto doc = LoadProfile("Jano");
  ASSERT_FALSE(doc->LoadFailed()) << "its key is held for the rest of the run";
  EXPECT_EQ(doc->ReadString("Setup", "Konto", ""), "Chranene");
  EXPECT_EQ(passwordAsks_, 3);
}
