/*
 * Builds the fixed demonstration packet that the demo command writes. Small helpers make one
 * Message each, marking it personal when it is addressed to the demo user, and replyTo and
 * privateMail adjust a copy for a reference or private status. One function per conference returns
 * that conference's messages, and demoPacket joins them in conference order and adds the board,
 * DOOR.ID pairs, TOREADER.EXT lines, new files and the MODEM.TXT attachment that the ATTACH line
 * names.
 */
#include "tools/DemoPacket.h"

#include "tools/TextFiles.h"

namespace ov::builder {
namespace {

// Used both as the board's user name and for the personal check in post, so one value keeps the
// two in step.
constexpr const char* kUser = "ALEX MORGAN";
constexpr const char* kSysop = "MARIE KELLER";

Board demoBoard() {
  Board board;
  board.bbsName = "Lighthouse Point BBS";
  board.city = "Portland, ME";
  board.phone = "207-555-0147";
  board.sysop = "Marie Keller";
  board.doorSerial = "4711";
  board.bbsId = "LPOINT";
  board.packetDate = "03-14-2024";
  board.packetTime = "19:30:00";
  // Must stay equal to what post compares against, or the personal flags stop matching the user as
  // the demo test expects.
  board.userName = kUser;
  board.packetHeader = "Lighthouse Point BBS mail packet - keep the light on!";
  return board;
}

// Builds a full message. personal follows the recipient alone, so a message to the user is
// personal whatever its status.
Message post(uint16_t conference, uint32_t number, const char* from, const char* to,
             const char* subject, const char* date, const char* time,
             std::vector<std::string> lines) {
  Message message;
  message.conference = conference;
  message.number = number;
  message.from = from;
  message.to = to;
  message.subject = subject;
  message.date = date;
  message.time = time;
  message.lines = std::move(lines);
  message.personal = message.to == kUser;
  return message;
}

// Sets the number of the message being answered, e.g. 102 refers back to 101. Message is taken by
// value, so the call wraps post's result.
Message replyTo(Message message, uint32_t reference) {
  message.reference = reference;
  return message;
}

// Status '*' marks the message private.
Message privateMail(Message message) {
  message.status = '*';
  return message;
}

// Conference 0; the quoted lines use the "initials> " style that the demo test looks for.
std::vector<Message> mainBoard() {
  return {
      post(0, 101, kSysop, "ALL", "Welcome to the new door", "03-10-24", "09:15",
           {"Hello everybody,", "",
            "The new mail door is up and running. You can now pick up your mail",
            "as a QWK packet and read it offline at your own pace. Replies go back",
            "up as a .REP packet the next time you call.", "",
            "Please tell me if anything looks odd.", "", "-- Marie"}),
      replyTo(
          post(0, 102, "TOM BRADLEY", kSysop, "Re: Welcome to the new door", "03-10-24", "21:42",
               {" MK> The new mail door is up and running. You can now pick up your mail",
                " MK> as a QWK packet and read it offline at your own pace.", "",
                "Works great here. My phone bill thanks you!", "", "Tom"}),
          101),
      privateMail(
          post(0, 103, kSysop, kUser, "Your upload", "03-12-24", "08:03",
               {"Hi Alex,", "", "Thanks for uploading the chess openings collection. I moved it to",
                "the games area and gave you twenty extra minutes a day.", "", "-- Marie"})),
  };
}

// Conference 1: a thread of replies with a private answer to the user, plus a second thread.
std::vector<Message> generalChat() {
  return {
      post(1, 2201, "JUDY PARK", "ALL", "Saturday picnic", "03-11-24", "18:20",
           {"Who is up for a picnic at Fort Williams on Saturday? I'll bring",
            "lemonade and my famous blueberry muffins.", "", "Judy"}),
      replyTo(post(1, 2202, kUser, "JUDY PARK", "Re: Saturday picnic", "03-11-24", "22:05",
                   {" JP> Who is up for a picnic at Fort Williams on Saturday?", "",
                    "Count me in. I can bring a frisbee and a folding table.", "", "Alex"}),
              2201),
      privateMail(
          replyTo(post(1, 2203, "JUDY PARK", kUser, "Re: Saturday picnic", "03-12-24", "07:48",
                       {" AM> Count me in. I can bring a frisbee and a folding table.", "",
                        "Perfect! Could you also pick up some paper plates on the way?",
                        "We meet at the lighthouse parking lot at eleven.", "", "Judy"}),
                  2202)),
      post(1, 2204, "RAY SIMMONS", "ALL", "Rain gauge readings", "03-12-24", "12:30",
           {"My rain gauge says 2.3 inches since Monday. Anyone on the other side",
            "of the bay got a reading to compare?"}),
      replyTo(post(1, 2205, "TOM BRADLEY", "RAY SIMMONS", "Re: Rain gauge readings", "03-13-24",
                   "06:55",
                   {" RS> My rain gauge says 2.3 inches since Monday.", "",
                    "1.9 here in Falmouth. The garden is happy at least."}),
              2204),
  };
}

// Conference 2: two threads, each a question or post and one reply referring to it.
std::vector<Message> programming() {
  return {
      post(2, 512, "RAY SIMMONS", "ALL", "Pascal record layout", "03-09-24", "20:10",
           {"Does anybody know how to read a packed record with a six byte real",
            "from C? The field order looks right but the numbers come out wrong."}),
      replyTo(post(2, 513, kUser, "RAY SIMMONS", "Re: Pascal record layout", "03-10-24", "10:02",
                   {" RS> Does anybody know how to read a packed record with a six byte real",
                    " RS> from C?", "",
                    "The six byte real has its exponent in the first byte, then the",
                    "fraction, sign bit on top of the last byte. Convert it by hand,",
                    "there is no C type that matches."}),
              512),
      post(2, 514, "NINA VOGEL", "ALL", "MBF floats explained", "03-11-24", "16:44",
           {"Since the index question keeps coming up: the .NDX files store the",
            "block number as an old Microsoft Binary Format single. Exponent",
            "last, bias 129, no hidden-bit surprises beyond that. Block 1 is",
            "00 00 00 81, block 1000 is 00 00 7A 8A.", "", "Happy hacking, Nina"}),
      replyTo(
          post(2, 515, "TOM BRADLEY", "NINA VOGEL", "Re: MBF floats explained", "03-12-24", "19:27",
               {" NV> Block 1 is 00 00 00 81, block 1000 is 00 00 7A 8A.", "",
                "Thanks, that table saved me an evening with the debugger."}),
          514),
  };
}

// Conference 3: message 79 is the one that the ATTACH line in demoPacket points at.
std::vector<Message> retroComputing() {
  return {
      post(3, 77, "NINA VOGEL", "ALL", "Found a 2400 baud modem", "03-12-24", "11:11",
           {"Found an external 2400 baud modem at the flea market for two dollars,",
            "still in its box with the manual. It even answers to ATZ!"}),
      replyTo(post(3, 78, kSysop, "NINA VOGEL", "Re: Found a 2400 baud modem", "03-12-24", "13:40",
                   {" NV> It even answers to ATZ!", "",
                    "Lovely find. Bring it to the next meetup, we can try calling the",
                    "board with it."}),
              77),
      privateMail(post(3, 79, "JUDY PARK", kUser, "Manual scan attached", "03-13-24", "17:05",
                       {"Alex, here are the modem's command notes you asked about.",
                        "They are in the attached file MODEM.TXT.", "", "Judy"})),
  };
}

// Each entry is name, size in bytes, date and description lines, and a second description line
// becomes a continuation line in NEWFILES.DAT.
std::vector<NewFile> newFiles() {
  return {
      {"LPTERM.ZIP",
       184320,
       "03-10-24",
       {"Lighthouse terminal program, version 3.2.", "Dialing directory and ZMODEM included."}},
      {"CHESSOPN.ZIP", 52114, "03-12-24", {"Chess openings collection, uploaded by Alex Morgan."}},
      {"BAYMAP.GIF", 20480, "03-13-24", {"Hand-drawn map of the picnic spots around the bay."}},
  };
}

// Uses CRLF line endings, and the attachment bytes are stored as they are.
std::string modemNotes() {
  return "Modem command notes\r\n"
         "===================\r\n"
         "ATZ     reset the modem\r\n"
         "ATDT    dial with tones\r\n"
         "ATH     hang up\r\n"
         "ATS0=1  answer on the first ring\r\n";
}

}  // namespace

Packet demoPacket() {
  Packet packet;
  packet.board = demoBoard();
  packet.conferences = {
      {0, "Main Board"}, {1, "General Chat"}, {2, "Programming"}, {3, "Retro Computing"}};
  // Joined in conference order 0 to 3, so the messages in MESSAGES.DAT are grouped by conference.
  for (auto part : {mainBoard(), generalChat(), programming(), retroComputing()})
    packet.messages.insert(packet.messages.end(), part.begin(), part.end());
  // Keys repeat (CONTROLTYPE), and each pair becomes its own line. RECEIPT's empty value is
  // written as the bare key.
  packet.doorId = {{"DOOR", "BAYMAIL"},
                   {"VERSION", "2.1"},
                   {"SYSTEM", "Lighthouse BBS 1.0"},
                   {"CONTROLNAME", "BAYMAIL"},
                   {"CONTROLTYPE", "ADD"},
                   {"CONTROLTYPE", "DROP"},
                   {"CONTROLTYPE", "RESET"},
                   {"CONTROLTYPE", "MAXKEYWORDS 10"},
                   {"CONTROLTYPE", "MAXFILTERS 10"},
                   {"CONTROLTYPE", "MAXTWITS 10"},
                   {"CONTROLTYPE", "ALLOWREQUEST"},
                   {"CONTROLTYPE", "MAXREQUESTS 5"},
                   {"CONTROLTYPE", "ALLOWATTACH"},
                   {"RECEIPT", ""},
                   {"MIXEDCASE", "YES"}};
  packet.toReaderExt = {
      areaLine(0, "aF"), areaLine(1, "awk"), areaLine(2, "pk"), areaLine(3, "g"),
      "KEYWORD MODEM",   "FILTER FOR SALE",  "TWIT SPAMBOT",    attachLine("MODEM.TXT", 3, 79)};
  packet.newFiles = newFiles();
  packet.attachments = {{"MODEM.TXT", modemNotes(), {}}};
  return packet;
}

}  // namespace ov::builder
