/*
 * Runs the qwkbuild command line without starting a process. runQwkbuild picks the demo or the
 * generate form by the first word and the argument count, and any other command line prints the
 * usage and returns 2. The generate form parses its counts and the optional seed as whole decimal
 * strings, writes a generated .QWK and reports its totals. A BuildError from either form becomes
 * one line on err and status 1.
 */
#include "tools/QwkbuildCommand.h"

#include <charconv>
#include <optional>

#include "tools/PacketBuilder.h"

namespace ov::builder {
namespace {

constexpr const char* kUsage =
    "usage: qwkbuild demo <out.QWK>\n"
    "       qwkbuild generate <messages> <conferences> <out.QWK> [seed]\n";

template <typename Number>
std::optional<Number> parseNumber(const std::string& text) {
  Number value{};
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end check rejects trailing text such as "12x", where from_chars stops at the x.
  // Out-of-range values and a leading minus also fail, and the empty test stops an empty argument
  // from passing.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

int usage(std::ostream& err) {
  err << kUsage;
  return 2;
}

int writeDemo(const std::string& qwkFile, std::ostream& out) {
  const Packet packet = demoPacket();
  writeQwk(packet, qwkFile);
  out << "Wrote " << qwkFile << ": " << packet.messages.size() << " messages in "
      << packet.conferences.size() << " conferences\n";
  return 0;
}

int writeGenerated(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const auto messages = parseNumber<uint32_t>(args[1]);
  const auto conferences = parseNumber<uint32_t>(args[2]);
  // With only four arguments the seed is 1.
  const auto seed = args.size() == 5 ? parseNumber<uint64_t>(args[4]) : std::optional<uint64_t>(1);
  if (!messages || !conferences || !seed) return usage(err);
  // Brace order fills messages, conferences and seed. Layout and qwke keep their defaults. Range
  // checks on the counts are left to writeGeneratedQwk.
  const GeneratedPacket packet = writeGeneratedQwk({*messages, *conferences, *seed}, args[3]);
  out << "Wrote " << args[3] << ": " << packet.messages << " messages in "
      << packet.conferencesWithMail << " of " << *conferences << " conferences, "
      << packet.messagesDatBytes << " bytes of " << kMessagesDat << "\n";
  return 0;
}

}  // namespace

int runQwkbuild(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  try {
    if (args.size() == 2 && args[0] == "demo") return writeDemo(args[1], out);
    if ((args.size() == 4 || args.size() == 5) && args[0] == "generate")
      return writeGenerated(args, out, err);
    return usage(err);
  } catch (const BuildError& error) {
    err << "qwkbuild: " << error.what() << "\n";
    return 1;
  }
}

}  // namespace ov::builder
