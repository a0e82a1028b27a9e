// The reader's attachment commands over the real engine and the explorer
// library loaded by the reader's own loader: the explorer window filled from
// the packet, Extract with its dialog and the delete from the packet,
// uudecode and MIME decoding of the message in hand, and names from packets
// and messages that would leave the chosen folder.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdio>

#include "components/AppPaths.h"
#include "components/NameSanitizer.h"
#include "packet/FileNames.h"
#include "platform/ShellExec.h"
#include "reader/ExtractDialog.h"
#include "tests/reader/PacketWindowsFixture.h"
#include "tests/tools/InfoZip.h"

namespace ov::test {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogService::Kind;

// Takes the place of the desktop's document opener: it records each path it is asked to open and
// reports success, so a test sees what would have been opened without launching anything.
class RecordingOpener : public ShellService {
 public:
  bool openDocument(const std::string& path) override {
    opened.push_back(path);
    return true;
  }
  std::vector<std::string> opened;
};

// Repeatable bytes for a size and seed: byte i is (i*7 + seed + i/256) & 0xFF, so with seed 1 byte
// 0 is 1 and byte 256 is 1794 & 0xFF = 2; the i/256 term keeps the pattern from repeating every
// 256 bytes.
std::string Binary(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i)
    bytes[i] = static_cast<char>((i * 7 + seed + i / 256) & 0xFF);
  return bytes;
}

// Base64 of the bytes cut into lines of 76 characters; 5000 bytes give 6668 characters, that is 87
// full lines and one of 56.
std::vector<std::string> Base64Lines(const std::string& bytes) {
  const QByteArray text = QByteArray::fromStdString(bytes).toBase64();
  std::vector<std::string> lines;
  for (qsizetype at = 0; at < text.size(); at += 76)
    lines.push_back(text.mid(at, 76).toStdString());
  return lines;
}

// The lines `uuencode` of sharutils writes for the bytes under the name.
std::vector<std::string> UuencodedLines(const std::string& bytes, const std::string& name) {
  const fs::path source = tempDir() / "uu-source.bin";
  writeFileBytes(source, bytes);
  std::vector<std::string> lines;
  // Source path and name are put in single quotes for the shell; the name is what the begin line
  // of the output carries.
  const std::string command = "uuencode '" + source.string() + "' '" + name + "'";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    std::string line;
    // Reads one character at a time and keeps only lines ended by a newline, without the newline
    // itself.
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
      if (c != '\n') {
        line.push_back(static_cast<char>(c));
        continue;
      }
      lines.push_back(line);
      line.clear();
    }
    // If popen fails the result is empty; the source file is removed in either case.
    pclose(pipe);
  }
  fs::remove(source);
  return lines;
}

// Names are sorted so comparisons do not depend on the order the directory lists them in.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class AttachmentCommandsTest : public PacketWindowsTest {
 protected:
  void SetUp() override {
    PacketWindowsTest::SetUp();
    hooks.LoadExplorerLibrary = nullptr;  // the library beside the program
    // Open commands reach the recorder instead of the desktop; TearDown sets the service back to
    // null.
    setShellService(&opener);
    // The chosen folder must exist up front, since the Extract dialog enables its button only for
    // a folder that exists.
    fs::create_directories(destination());
  }
  void TearDown() override {
    // The explorer is destroyed and the resulting queued events run before the base teardown,
    // while the form still exists.
    if (form) form->DestroyExplorer();
    runQueuedEvents();
    setShellService(nullptr);
    PacketWindowsTest::TearDown();
  }

  static fs::path destination() { return tempDir() / "chosen"; }
  static const std::string& Chart() {
    // Starts with "GIF89a" so a test can find its stored data in the packet by searching for that
    // text; 3006 bytes in all.
    static const std::string bytes = "GIF89a" + Binary(3000, 1);
    return bytes;
  }

  // Message 11 of "1 General" carries REPORT.TXT and CHART.GIF, message 71
  // of "7 Tech Talk" TIPS.TXT; LOST.TXT belongs to a message the index does
  // not list; FILES.ZIP and NEWS.TXT are downloads. Stored, not deflated,
  // so that a test can damage an entry's data.
  static fs::path WriteAttachmentPacket(std::vector<builder::Message> more = {}) {
    builder::Packet packet;
    packet.board.bbsName = "Sample Board";
    packet.conferences = {{1, "General"}, {7, "Tech Talk"}};
    packet.messages = {{.conference = 1, .number = 11, .from = "SAM SENDER",
                        .subject = "Monthly report", .lines = {"See attached"}},
                       {.conference = 7, .number = 71, .from = "TED TECH",
                        .subject = "Soldering tips", .lines = {"Tips"}}};
    for (auto& message : more) packet.messages.push_back(std::move(message));
    packet.toReaderExt = {"ATTACH REPORT.TXT 1 11", "ATTACH CHART.GIF 1 11",
                          "ATTACH TIPS.TXT 7 71",   "ATTACH LOST.TXT 7 99",
                          "FILE FILES.ZIP",         "FILE NEWS.TXT"};
    packet.attachments = {{"REPORT.TXT", "the report"}, {"CHART.GIF", Chart()},
                          {"TIPS.TXT", "tips"},         {"LOST.TXT", "lost"},
                          {"FILES.ZIP", "zip bytes"},   {"NEWS.TXT", "news"}};
    const fs::path path = tempDir() / "OVRIK.QWK";
    builder::writeQwk(packet, path, {.compressionLevel = 0});
    return path;
  }

  void OpenAttachmentPacket(std::vector<builder::Message> more = {}) {
    const fs::path packet = WriteAttachmentPacket(std::move(more));
    MakeForm();
    ShowActive();
    OpenFromMenu(packet);
    // Every test that opens this packet needs it open; a failed open stops the test here.
    ASSERT_TRUE(packetState().Packet.PacketOpen);
  }

  // Runs `act` on the extract dialog once the command shows it.
  void WhenExtractDialogShows(std::function<void(TExtractForm&)> act) {
    // The command opens the dialog modally and blocks until it closes, so a timer on the form
    // polls every 5 ms for it; at the first sight of the dialog the timer stops and deletes
    // itself, so act runs exactly once.
    auto* timer = new QTimer(form.get());
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
      if (auto* dialog = qobject_cast<TExtractForm*>(QApplication::activeModalWidget())) {
        timer->stop();
        timer->deleteLater();
        act(*dialog);
      }
    });
    timer->start();
  }
  void ExtractTo(const fs::path& folder, bool deleteFromPacket) {
    // Captures copies of the folder and flag, since the lambda runs later from the timer, after
    // this call has returned.
    WhenExtractDialogShows([folder, deleteFromPacket](TExtractForm& dialog) {
      dialog.Edit1->setText(QString::fromStdString(folder.string()));
      dialog.DeleteAttached->setChecked(deleteFromPacket);
      dialog.ExtractBtn->click();
    });
  }
  void TriggerExtract() {
    // Goes through the menu action rather than Extract1Click so that the action's enabled state is
    // checked too.
    auto* action = qobject_cast<QAction*>(form->Control(MenuItem::Extract1));
    ASSERT_TRUE(action->isEnabled()) << "the viewer enables it for a message with a file";
    action->trigger();
  }

  // Lists the packet file as it stands on disk, so an entry deleted by a command no longer
  // appears.
  static std::vector<std::string> Entries() { return unzipListNames(tempDir() / "OVRIK.QWK"); }
  static bool InPacket(const std::string& entry) {
    const auto names = Entries();
    return std::find(names.begin(), names.end(), entry) != names.end();
  }

  // The explorer window, found among the application's windows.
  static QMainWindow* Explorer() {
    // Only a visible top-level window named "AFMainForm" counts, so a hidden explorer gives
    // nullptr.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == "AFMainForm" && widget->isVisible())
        return qobject_cast<QMainWindow*>(widget);
    return nullptr;
  }
  // Counting lets a test check that showing the explorer again never makes a second window.
  static int ExplorerCount() {
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
      count += widget->objectName() == "AFMainForm" && widget->isVisible();
    return count;
  }
  static QTreeWidget* Tree() { return Explorer()->findChild<QTreeWidget*>("TreeView1"); }
  // Indents two spaces per depth and walks children depth-first, one node per line, e.g. "Mail
  // Packet\n  Downloads\n".
  static std::string TreeText(QTreeWidgetItem* node, int depth = 0) {
    std::string text = std::string(static_cast<std::size_t>(depth) * 2, ' ') +
                       node->text(0).toStdString() + "\n";
    for (int i = 0; i < node->childCount(); ++i) text += TreeText(node->child(i), depth + 1);
    return text;
  }
  // The rows of the explorer's list, columns joined by "|".
  static std::vector<std::string> ListRows() {
    // Reads only the first three columns of each row, each trimmed, so padding in the model does
    // not affect comparisons.
    const QAbstractItemModel* model =
        Explorer()->findChild<QAbstractItemView*>("ReportView")->model();
    std::vector<std::string> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
      std::string text;
      for (int column = 0; column < 3; ++column) {
        if (column) text += '|';
        text += model->index(row, column).data().toString().trimmed().toStdString();
      }
      rows.push_back(text);
    }
    return rows;
  }

  RecordingOpener opener;
};

TEST_F(AttachmentCommandsTest, ExplorerIsFilledFromThePacketAndShowsItsDownloadsAtOpen) {
  OpenAttachmentPacket();
  ASSERT_TRUE(form->ExplorerIsValid()) << "the packet brought downloads";
  ASSERT_EQ(ExplorerCount(), 1);
  EXPECT_EQ(Tree()->currentItem()->text(0), "Downloads");
  // Messages are listed under their conferences; 99 appears although the index has no such
  // message, because an ATTACH line names it.
  EXPECT_EQ(TreeText(Tree()->topLevelItem(0)),
            "Mail Packet\n  Downloads\n  Attached\n    1 General\n      11\n"
            "    7 Tech Talk\n      71\n      99\n");
  // Child 1 of the root is "Attached" and its child 1 is "7 Tech Talk", whose list then shows 71
  // and 99.
  Tree()->setCurrentItem(Tree()->topLevelItem(0)->child(1)->child(1));
  EXPECT_EQ(ListRows(), (std::vector<std::string>{"71|TED TECH|Soldering tips", "99||"}))
      << "From and Subject from the message's header; empty for a message not in the index";

  // The paperclip shows the same window again and selects the message.
  for (int click = 0; click < 2; ++click) {
    // Each of the two clicks must keep a single explorer window, select message 11, which is the
    // message in hand, and list its two files once.
    qobject_cast<QToolButton*>(form->Control(MenuItem::paperclip))->click();
    runQueuedEvents();
    ASSERT_EQ(ExplorerCount(), 1);
    EXPECT_EQ(Tree()->currentItem()->text(0), "11");
    // "the report" is 10 bytes, shown as bytes; the chart's 3006 bytes are shown as 2.9 k, 3006 /
    // 1024 being about 2.94.
    EXPECT_EQ(ListRows(),
              (std::vector<std::string>{"REPORT.TXT|10 bytes|10 bytes", "CHART.GIF|2.9 k|2.9 k"}))
        << "nothing sent twice";
  }

  // Open asks first, and what it hands to the desktop is never executable.
  auto* list = Explorer()->findChild<QAbstractItemView*>("ReportView");
  // Selects the whole first row, REPORT.TXT, for the Open action.
  list->selectionModel()->select(list->model()->index(0, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  auto* open = Explorer()->findChild<QAction*>("Open1");
  // Answering No must hand nothing to the opener; the following Yes lets exactly one path through.
  messages().expect(MsgResult::No, "Open \"REPORT.TXT\"?");
  open->trigger();
  EXPECT_TRUE(opener.opened.empty());
  messages().expect(MsgResult::Yes, "Open \"REPORT.TXT\"?");
  open->trigger();
  ASSERT_EQ(opener.opened.size(), 1u);
  // None of owner, group or others may have execute permission on the file given to the desktop.
  const fs::perms execute = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  EXPECT_EQ(fs::status(opener.opened[0]).permissions() & execute, fs::perms::none);

  // Closing the packet asks first; answered Yes, the packet closes.
  messages().expect(MsgResult::Yes, kClosePacketText);
  form->CloseMailPacket1Click();
  EXPECT_FALSE(form->ExplorerIsValid()) << "closing the packet closes the explorer";
}

TEST_F(AttachmentCommandsTest, ExtractTakesTheFileOutAndThenDeletesItFromThePacket) {
  OpenAttachmentPacket();
  messages().expect(MsgResult::Ok, "CHART.GIF");  // the last slot of the message wins
  ExtractTo(destination(), true);
  TriggerExtract();
  EXPECT_EQ(readFileBytes(destination() / "CHART.GIF"), Chart());
  EXPECT_FALSE(InPacket("CHART.GIF"));
  EXPECT_TRUE(InPacket("REPORT.TXT"));
  // The busy flag must be cleared once the command is done, or later commands would be blocked.
  EXPECT_FALSE(packetState().Operation.OperationBusy);

  messages().expect(MsgResult::Ok, "CHART.GIF");
  // The second Extract finds the entry already gone from the packet and says so; the folder still
  // holds only the first copy.
  messages().expect(MsgResult::Ok, "The file has already been removed from mail packet.");
  form->Extract1Click();
  EXPECT_EQ(FilesIn(destination()), std::vector<std::string>{"CHART.GIF"});
}

// Extract run with every child window closed ends with the packet's
// menus at work again.
TEST_F(AttachmentCommandsTest, AfterExtractWithNoWindowOpenThePacketMenusWork) {
  OpenAttachmentPacket();
  form->CloseAll1Click();
  // Waits for the child windows to close, since closing them is not done at once.
  ASSERT_TRUE(eventually([this] { return NoChildWindows(); }));
  messages().expect(MsgResult::Ok, "CHART.GIF");
  // Rejecting the dialog cancels the extraction; the packet menus must still be enabled
  // afterwards.
  WhenExtractDialogShows([](TExtractForm& dialog) { dialog.reject(); });
  TriggerExtract();
  runQueuedEvents();
  for (MenuItem item : {MenuItem::Conference1, MenuItem::Message1, MenuItem::Search2})
    EXPECT_TRUE(ShownEnabled(item)) << MenuItemName(item);
}

TEST_F(AttachmentCommandsTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  OpenAttachmentPacket();
  writeFileBytes(destination() / "CHART.GIF", "mine");
  // The question upper-cases the whole destination path and breaks lines with CR LF.
  const std::string question = "File " + UpperCase((destination() / "CHART.GIF").string()) +
                               " already exists.\r\n\r\nWould you like to replace existing file";
  messages().expect(MsgResult::Ok, "CHART.GIF");
  messages().expect(MsgResult::No, question);
  ExtractTo(destination(), true);
  form->Extract1Click();
  EXPECT_EQ(readFileBytes(destination() / "CHART.GIF"), "mine");
  EXPECT_TRUE(InPacket("CHART.GIF")) << "nothing extracted, so nothing deleted";
  // The full text of the last box goes on with "with this one?", a CR LF and an indented line.
  EXPECT_NE(messages().shown().back().text.find("with this one?\r\n   "), std::string::npos);

  messages().expect(MsgResult::Ok, "CHART.GIF");
  messages().expect(MsgResult::Yes, question);
  // Yes replaces the file with the packet's copy; with the delete box unticked the entry stays in
  // the packet.
  ExtractTo(destination(), false);
  form->Extract1Click();
  EXPECT_EQ(readFileBytes(destination() / "CHART.GIF"), Chart());
  EXPECT_TRUE(InPacket("CHART.GIF"));
}

// Where the reader looks for packets, an attached file named like one
// would be taken up as the user's replies or opened as mail: it is never
// written there, whatever the user answers, only into another folder.
TEST_F(AttachmentCommandsTest, ExtractNeverWritesAMailOrReplyPacketIntoAPacketFolder) {
  builder::Packet packet;
  packet.conferences = {{1, "General"}};
  packet.messages = {{.conference = 1, .number = 11, .subject = "Hi", .lines = {"Hi"}}};
  packet.toReaderExt = {"ATTACH ovrik.rep 1 11"};
  packet.attachments = {{"ovrik.rep", "board text"}};
  // Keeps the lower-case name exactly as written, so the test also covers a packet name in lower
  // case.
  builder::writeQwk(packet, tempDir() / "OVRIK.QWK", {.names = builder::NameCase::AsGiven});
  MakeForm();
  ShowActive();
  OpenFromMenu(tempDir() / "OVRIK.QWK");
  ASSERT_TRUE(packetState().Packet.PacketOpen);

  // Both the replies folder and the folder of the open packet are refused; each refusal shows its
  // own box and writes nothing.
  for (const fs::path& folder : {repliesDir(), tempDir()}) {
    messages().expect(MsgResult::Ok, "ovrik.rep");
    messages().expect(MsgResult::Ok, "The attached file ovrik.rep was not extracted into " +
                                         folder.string());
    ExtractTo(folder, true);
    TriggerExtract();
    // The search ignores case, so no spelling of the name may appear in the refused folder.
    EXPECT_TRUE(FindFileNoCase(folder.string(), "ovrik.rep").empty()) << folder;
  }
  // Nothing was extracted, so the ticked delete box must leave the entry in the packet.
  EXPECT_TRUE(InPacket("ovrik.rep"));
  // Every queued answer has been used, so each expected box was really shown.
  EXPECT_EQ(messages().pending(), 0u);

  messages().expect(MsgResult::Ok, "ovrik.rep");
  ExtractTo(destination(), false);
  TriggerExtract();
  EXPECT_EQ(readFileBytes(destination() / "ovrik.rep"), "board text");
}

TEST_F(AttachmentCommandsTest, AFailedExtractionLeavesTheEntryInThePacket) {
  OpenAttachmentPacket();
  // Damage the stored data of CHART.GIF: its check sum no longer fits.
  const fs::path packet = tempDir() / "OVRIK.QWK";
  // With the packet stored uncompressed the GIF data appears verbatim, so flipping bits in one
  // byte 100 bytes into it breaks the entry's check sum.
  std::string zip = readFileBytes(packet);
  const std::size_t data = zip.find("GIF89a");
  ASSERT_NE(data, std::string::npos);
  zip[data + 100] ^= 0x55;
  writeFileBytes(packet, zip);

  messages().expect(MsgResult::Ok, "CHART.GIF");
  messages().expect(MsgResult::Ok, "Could not extract CHART.GIF to " + destination().string());
  ExtractTo(destination(), true);
  form->Extract1Click();
  // The failed extraction leaves no partial file in the folder, and the entry stays in the packet.
  EXPECT_TRUE(FilesIn(destination()).empty());
  EXPECT_TRUE(InPacket("CHART.GIF"));
}

TEST_F(AttachmentCommandsTest, AutoExtractionAtOpenDeletesOnlyWhatItTookOut) {
  const fs::path packet = WriteAttachmentPacket();
  std::string zip = readFileBytes(packet);
  zip[zip.find("GIF89a") + 100] ^= 0x55;
  writeFileBytes(packet, zip);
  // Auto-delete is set in the configuration and auto extraction in the settings before the packet
  // opens, so both act during the open.
  WriteConfigFlag(ConfigFlag::kPacketSection, ConfigFlag::kAutoDeleteAttached, true);
  MakeForm();
  ShowActive();
  packetState().Settings.AutoExtractAttached = true;
  packetState().Settings.AttachedDir = destination().string();

  // Two boxes are expected: the failure for CHART.GIF, then a summary of the auto extraction.
  messages().expect(MsgResult::Ok, "Could not extract CHART.GIF to " + destination().string());
  messages().expect(MsgResult::Ok, "Error occurred trying to auto extract attached files.");
  OpenFromMenu(packet);
  ASSERT_TRUE(packetState().Packet.PacketOpen);
  // Five of the six files are extracted and deleted from the packet; only the damaged one stays.
  EXPECT_EQ(FilesIn(destination()), (std::vector<std::string>{"FILES.ZIP", "LOST.TXT", "NEWS.TXT",
                                                              "REPORT.TXT", "TIPS.TXT"}));
  for (const char* entry : {"FILES.ZIP", "LOST.TXT", "NEWS.TXT", "REPORT.TXT", "TIPS.TXT"})
    EXPECT_FALSE(InPacket(entry)) << entry;
  EXPECT_TRUE(InPacket("CHART.GIF"));
  EXPECT_FALSE(form->ExplorerIsValid()) << "downloads are not shown after an auto-extraction";
}

TEST_F(AttachmentCommandsTest, ExtractDialogProposesAFolderAndExtractsOnlyToOneThatExists) {
  TExtractForm dialog;
  // With no attachments folder set, the dialog proposes the data folder with a trailing slash.
  EXPECT_EQ(dialog.Destination(), AppPaths::dataDir() + "/") << "no attachments folder set";
  EXPECT_TRUE(dialog.ExtractBtn->isEnabled());
  dialog.Edit1->setText(QString::fromStdString((destination() / "gone").string()));
  // Extract is disabled while the folder typed does not exist and enabled again once it does.
  EXPECT_FALSE(dialog.ExtractBtn->isEnabled());
  dialog.Edit1->setText(QString::fromStdString(destination().string()));
  EXPECT_TRUE(dialog.ExtractBtn->isEnabled());
  EXPECT_EQ(dialog.Destination(), destination().string());

  // A cancelled folder pick (nullopt) leaves the typed folder as it was.
  dialogs().expect(Kind::PickFolder, std::nullopt);
  dialog.Button2->click();
  EXPECT_EQ(dialog.Edit1->text().toStdString(), destination().string());
  EXPECT_EQ(dialogs().requests().back().title, "Select destination directory :");
  dialogs().expect(Kind::PickFolder, tempDir().string());
  dialog.Button2->click();
  EXPECT_EQ(dialog.Destination(), tempDir().string());

  // With an attachments folder set, a new dialog proposes it as given, without a slash added.
  packetState().Settings.AttachedDir = destination().string();
  TExtractForm configured;
  EXPECT_EQ(configured.Destination(), destination().string());
}

TEST_F(AttachmentCommandsTest, MimePartFollowedByABoundaryAndTextDecodesToTheExactBytes) {
  // 5000 bytes make 88 base64 lines and 301 bytes make 404 characters, that is 6 lines.
  const std::string data = Binary(5000, 3), second = Binary(301, 9);
  // The text/plain part is not saved; the second part's name sits on a continuation line beginning
  // with a tab, the third's is unquoted in Content-Type.
  std::vector<std::string> lines = {"--XYZ", "Content-Type: text/plain", "", "Hello", "--XYZ",
                                    "Content-Type: application/octet-stream;",
                                    "\tname=\"data.bin\"", "Content-Transfer-Encoding: base64", ""};
  for (const auto& line : Base64Lines(data)) lines.push_back(line);
  lines.insert(lines.end(), {"--XYZ", "Content-Type: application/pdf; name=second.pdf",
                             "Content-Transfer-Encoding: base64", ""});
  for (const auto& line : Base64Lines(second)) lines.push_back(line);
  // Text after the closing boundary must not end up in second.pdf, whose bytes are checked
  // exactly.
  lines.insert(lines.end(), {"--XYZ--", "Text after the last boundary", "More text"});
  OpenAttachmentPacket({{.conference = 1, .number = 12, .subject = "Mime", .lines = lines}});
  // Position 2 selects the added message 12 in this packet.
  packetState().Position.CurrentMessage = 2;

  dialogs().expect(Kind::PickFolder, destination().string());
  form->Mime1Click();
  EXPECT_EQ(dialogs().requests().back().title, "Sellect uudecode destination dir:");
  EXPECT_EQ(readFileBytes(destination() / "data.bin"), data);
  EXPECT_EQ(readFileBytes(destination() / "second.pdf"), second);
  EXPECT_EQ(FilesIn(destination()), (std::vector<std::string>{"data.bin", "second.pdf"}))
      << "no work file in the chosen folder";
  // The decoders' work files end in ".tmp"; none may remain in the work folder.
  for (const std::string& name : FilesIn(workDir()))
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " left in the work folder";
}

// Python's mail package writes a message as today's mail libraries do (parts
// named by Content-Disposition, RFC 2231 names, types other than
// application, 7bit and quoted-printable text, an empty file) and, beside
// it, each attachment as it decodes that message itself.
constexpr const char* kMailWriter = R"(
import email, os, sys
from email import policy
from email.message import EmailMessage
m = EmailMessage()
m['From'] = 'ann@example.org'
m['To'] = 'john@example.org'
m['Subject'] = 'Files'
m.set_content('The files.\n')
m.add_attachment('hello\nworld\n', filename='notes.txt')
m.add_attachment(bytes(range(256)) * 3, maintype='image', subtype='png',
                 filename='caf\u00e9 \u20ac.png')
m.add_attachment(b'', maintype='application', subtype='octet-stream', filename='empty.bin')
m.add_attachment('caf\u00e9 = ok\n' * 3, filename='quoted.txt', cte='quoted-printable')
m.add_attachment(b'long name', maintype='application', subtype='octet-stream',
                 filename='a' * 30 + '\u00e9' * 40 + '.bin')
data = m.as_bytes(policy=policy.SMTP)
with open(sys.argv[1], 'wb') as f:
    f.write(data)
for part in email.message_from_bytes(data, policy=policy.default).iter_attachments():
    with open(os.path.join(sys.argv[2], part.get_filename()), 'wb') as out:
        out.write(part.get_payload(decode=True))
)";

TEST_F(AttachmentCommandsTest, EveryPartThatMailProgramsNameDecodesAsTheyDecodeIt) {
  const fs::path mailFile = tempDir() / "mail.eml";
  const fs::path byPython = tempDir() / "python";
  fs::create_directories(byPython);
  QProcess python;
  // Python writes the mail to mailFile and its own decoding of each attachment into byPython,
  // which serves as the expected result.
  python.start("python3", {"-c", kMailWriter, QString::fromStdString(mailFile.string()),
                           QString::fromStdString(byPython.string())});
  // Allows 60 seconds for the script.
  ASSERT_TRUE(python.waitForFinished(60000)) << "python3 (scripts/setup.sh installs it)";
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  std::vector<std::string> lines;
  const std::string mail = readFileBytes(mailFile);
  // Splits the mail on CR LF; "a\r\nb" gives "a" and "b", and a final CR LF adds no empty line
  // since the loop stops at the end.
  for (std::size_t at = 0; at < mail.size();) {
    const std::size_t end = std::min(mail.find("\r\n", at), mail.size());
    lines.push_back(mail.substr(at, end - at));
    at = end + 2;
  }
  OpenAttachmentPacket({{.conference = 1, .number = 12, .subject = "Files", .lines = lines}});
  packetState().Position.CurrentMessage = 2;

  dialogs().expect(Kind::PickFolder, destination().string());
  form->Mime1Click();
  const std::vector<std::string> expected = FilesIn(byPython);
  // The script adds five attachments, so Python must have written five files.
  ASSERT_EQ(expected.size(), 5u);
  // The decoder must produce the same names, non-ASCII and long ones included, with the same
  // bytes.
  EXPECT_EQ(FilesIn(destination()), expected);
  for (const std::string& name : expected)
    EXPECT_EQ(readFileBytes(destination() / name), readFileBytes(byPython / name)) << name;
}

// The messages name the message, never the reader's work files; a message
// without a part says so.
TEST_F(AttachmentCommandsTest, MessagesNameTheMessageDecoded) {
  // Message 12 has no part at all; message 13 has a base64 part whose second data line holds '!',
  // which is not a base64 character.
  OpenAttachmentPacket({{.conference = 1, .number = 12, .subject = "Plain", .lines = {"Hi"}},
                        {.conference = 1, .number = 13, .subject = "Cut",
                         .lines = {"Content-Type: image/gif; name=\"cut.gif\"",
                                   "Content-Transfer-Encoding: base64", "", "R0lGODlh",
                                   "R0lG!Dlh", "R0lGODlh"}}});
  packetState().Position.CurrentMessage = 2;
  // Both decoders report on message 12 by its number and conference rather than by any file.
  messages().expect(MsgResult::Ok, "No MIME attachment found in message 12 in conference 1.");
  form->Mime1Click();
  dialogs().expect(Kind::PickFolder, destination().string());
  messages().expect(MsgResult::Ok, "message 12 in conference 1: No begin marker found.");
  form->UUdecode1Click();

  packetState().Position.CurrentMessage = 3;
  dialogs().expect(Kind::PickFolder, destination().string());
  // Damaged data writes no file at all rather than a truncated one.
  messages().expect(MsgResult::Ok, "\"cut.gif\" of message 13 in conference 1: The encoded data is "
                                   "incomplete; no file was written.");
  form->Mime1Click();
  // No box shown in this test names the work folder or a ".tmp" file.
  for (const auto& shown : messages().shown()) {
    EXPECT_EQ(shown.text.find(workDir().string()), std::string::npos) << shown.text;
    EXPECT_EQ(shown.text.find(".tmp"), std::string::npos) << shown.text;
  }
  EXPECT_TRUE(FilesIn(destination()).empty());
}

TEST_F(AttachmentCommandsTest, UudecodeWritesTheWholeFileOfALongMessage) {
  // Longer encoded than the viewer shows of a message.
  const std::string bytes = Binary(50000, 5);
  OpenAttachmentPacket({{.conference = 1, .number = 12, .subject = "Program",
                         .lines = UuencodedLines(bytes, "tool.bin")}});
  packetState().Position.CurrentMessage = 2;

  // A file of the same name is already there: No keeps it, Yes replaces it with the decoded bytes.
  writeFileBytes(destination() / "tool.bin", "mine");
  for (MsgResult answer : {MsgResult::No, MsgResult::Yes}) {
    dialogs().expect(Kind::PickFolder, destination().string());
    messages().expect(answer, "File " + UpperCase((destination() / "tool.bin").string()) +
                                  " already exists.");
    form->UUdecode1Click();
    EXPECT_EQ(readFileBytes(destination() / "tool.bin"), answer == MsgResult::No ? "mine" : bytes);
  }
  EXPECT_EQ(FilesIn(destination()), std::vector<std::string>{"tool.bin"});
  for (const std::string& name : FilesIn(workDir()))
    EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " left in the work folder";
}

// Names that are no plain file name never touch a path: each is refused
// with a message that names it, and nothing is written anywhere. A MIME
// name that is a path gives its last component, as mail programs save it,
// in the folder chosen.
TEST_F(AttachmentCommandsTest, HostileNamesAreRefusedWithAMessageNamingThem) {
  const std::vector<std::string> hostile = {"../evil.txt", "/tmp/absolute.txt", "sub/dir.txt",
                                            "..",          "C:evil.txt",        "*.*",
                                            "tab\tname",   "back\\slash.txt"};
  std::vector<builder::Message> messagesWithNames;
  uint32_t number = 12;
  for (const std::string& name : hostile) {
    std::vector<std::string> mime = {
        "Content-Type: application/octet-stream; name=\"" + name + "\"", "", "aGVsbG8="};
    messagesWithNames.push_back({.conference = 1, .number = number++, .lines = mime});
    messagesWithNames.push_back(
        {.conference = 1, .number = number++, .lines = UuencodedLines("hello", name)});
  }
  OpenAttachmentPacket(messagesWithNames);

  for (std::size_t i = 0; i < hostile.size(); ++i) {
    SCOPED_TRACE(hostile[i]);
    // Position 2 + 2i is the MIME message of name i, and 3 + 2i the uuencoded one.
    packetState().Position.CurrentMessage = static_cast<int32_t>(2 + 2 * i);
    dialogs().expect(Kind::PickFolder, destination().string());
    // A MIME name holding a slash or backslash is cut to its last component and saved without a
    // box, so "../evil.txt" gives evil.txt; the others are refused with a box.
    if (hostile[i].find_first_of("/\\") == std::string::npos)
      messages().expect(MsgResult::Ok, RefusedNameText(hostile[i]));
    form->Mime1Click();

    packetState().Position.CurrentMessage = static_cast<int32_t>(3 + 2 * i);
    dialogs().expect(Kind::PickFolder, destination().string());
    // The uudecoder refuses every name in the list, path or not.
    messages().expect(MsgResult::Ok, "Invalid file name in begin marker: " + hostile[i]);
    form->UUdecode1Click();
  }
  EXPECT_EQ(FilesIn(destination()),
            (std::vector<std::string>{"absolute.txt", "dir.txt", "evil.txt", "slash.txt"}));
  // Nothing may land where the path part of a name points.
  EXPECT_FALSE(fs::exists(tempDir() / "evil.txt"));
  EXPECT_FALSE(fs::exists("/tmp/absolute.txt"));
}

// A message that carries a file named like a mail or reply packet: decoded
// where the reader looks for packets, the board's file would be taken up as
// the user's replies at the next open and sent as the user's. Both decoders
// refuse those folders as Extract does, whatever the case of the name, and
// write the file anywhere else.
TEST_F(AttachmentCommandsTest, DecodersNeverWriteAMailOrReplyPacketIntoAPacketFolder) {
  const std::string boardZip = "PK\x03\x04" + Binary(700, 4);
  struct Carried {
    std::string name;
    bool mime;
  };
  // Mixed case names; the flag chooses MIME with base64 or uuencode, so both decoders are covered.
  const std::vector<Carried> carried = {
      {"MEDBBS.REP", false}, {"medbbs.rep", true}, {"NEXT.QWK", false}, {"news.Qwk", true}};
  std::vector<builder::Message> carrying;
  uint32_t number = 12;
  for (const Carried& file : carried) {
    std::vector<std::string> lines = UuencodedLines(boardZip, file.name);
    if (file.mime) {
      lines = {"Content-Type: application/zip; name=\"" + file.name + "\"",
               "Content-Transfer-Encoding: base64", ""};
      for (const std::string& line : Base64Lines(boardZip)) lines.push_back(line);
    }
    carrying.push_back({.conference = 1, .number = number++, .lines = lines});
  }
  OpenAttachmentPacket(carrying);
  const fs::path packets = tempDir() / "packets";
  fs::create_directories(packets);
  PacketState& s = packetState();
  // The packets folder is a fresh empty one, and attachments default to the replies folder.
  s.Settings.PacketsDir = packets.string();
  s.Settings.AttachedDir = s.Settings.RepliesDir;
  // A replies file the user already has; it must survive unchanged.
  writeFileBytes(repliesDir() / "OVRIK.REP", "the user's replies");
  const std::vector<std::string> repliesBefore = FilesIn(repliesDir());

  // The replies and packets folders of the settings, and the open packet's.
  for (const fs::path& folder : {repliesDir(), packets, tempDir()}) {
    for (std::size_t i = 0; i < carried.size(); ++i) {
      SCOPED_TRACE(carried[i].name + " into " + folder.string());
      s.Position.CurrentMessage = static_cast<int32_t>(2 + i);
      dialogs().expect(Kind::PickFolder, folder.string());
      messages().expect(MsgResult::Ok, "The attached file " + carried[i].name +
                                           " was not extracted into " + folder.string());
      // Each decoder is run against each folder: the replies folder, the packets folder and the
      // open packet's folder.
      carried[i].mime ? form->Mime1Click() : form->UUdecode1Click();
      // The refusal box was shown, and no file of that name in any case is left in the folder.
      EXPECT_EQ(messages().pending(), 0u);
      EXPECT_TRUE(FindFileNoCase(folder.string(), carried[i].name).empty());
    }
  }
  EXPECT_EQ(FilesIn(repliesDir()), repliesBefore);
  EXPECT_EQ(readFileBytes(repliesDir() / "OVRIK.REP"), "the user's replies");
  EXPECT_TRUE(fs::is_empty(packets));

  // Into the chosen folder, which is no packet folder, every carried file is written with its
  // exact bytes.
  for (std::size_t i = 0; i < carried.size(); ++i) {
    s.Position.CurrentMessage = static_cast<int32_t>(2 + i);
    dialogs().expect(Kind::PickFolder, destination().string());
    carried[i].mime ? form->Mime1Click() : form->UUdecode1Click();
    EXPECT_EQ(readFileBytes(destination() / carried[i].name), boardZip) << carried[i].name;
  }
}

TEST_F(AttachmentCommandsTest, AttachedFileNamesThatLeaveTheFolderNeverReachTheExplorer) {
  builder::Packet packet;
  packet.conferences = {{1, "General"}};
  packet.messages = {{.conference = 1, .number = 11, .subject = "Hi", .lines = {"Hi"}}};
  // Two names point outside the folder, "../../evil.txt" and "/etc/x"; GOOD.TXT is the only file
  // the packet holds.
  packet.toReaderExt = {"ATTACH ../../evil.txt 1 11", "ATTACH GOOD.TXT 1 11", "FILE /etc/x"};
  packet.attachments = {{"GOOD.TXT", "good"}};
  const fs::path path = tempDir() / "OVRIK.QWK";
  builder::writeQwk(packet, path);
  MakeForm();
  ShowActive();
  // One box at open lists both refused names, separated by a space.
  messages().expect(MsgResult::Ok, "../../evil.txt /etc/x");
  OpenFromMenu(path);
  ASSERT_TRUE(packetState().Packet.PacketOpen);
  // The tree shows only message 11, and its list holds the single good file.
  form->AttachedManager1Click();
  EXPECT_EQ(TreeText(Tree()->topLevelItem(0)),
            "Mail Packet\n  Downloads\n  Attached\n    1 General\n      11\n");
  Tree()->setCurrentItem(Tree()->topLevelItem(0)->child(1)->child(0)->child(0));
  EXPECT_EQ(ListRows().size(), 1u);
}

}  // namespace
}  // namespace ov::test
