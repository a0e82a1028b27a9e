#pragma once
// Converts a whole file into the uuencode or base64 text of a mail message,
// or such text back into the file, both named by properties. Works
// synchronously and tells the user of every failure through the message
// service. Base64Bytes decodes a short text of base64 digits in memory.
#include <functional>
#include <string>
#include <string_view>

namespace ov {

// The bytes of a text of base64 digits (an encoded word of a mail header):
// whatever is no digit, padding included, is passed over, and a last group
// of two or three digits gives its whole bytes.
std::string Base64Bytes(std::string_view text);

class TUucode {
 public:
  // The file to read.
  const std::string& InputFileName() const { return inputFileName_; }
  void setInputFileName(std::string name) { inputFileName_ = std::move(name); }

  // The file to write. When decoding with an empty name, the name on the
  // begin line is used inside OutputDir and the path written is stored here.
  const std::string& OutputFileName() const { return outputFileName_; }
  void setOutputFileName(std::string name) { outputFileName_ = std::move(name); }

  // Where a file named by its begin line is written; empty: the folder of
  // InputFileName (never the process's current folder).
  const std::string& OutputDir() const { return outputDir_; }
  void setOutputDir(std::string dir) { outputDir_ = std::move(dir); }

  // 0 = uuencode, any other value = base64; decoding sets 0 or 1 from the
  // begin line.
  int Encoding() const { return encoding_; }
  void setEncoding(int encoding) { encoding_ = encoding; }

  // True = decode, false = encode.
  bool CodeType() const { return codeType_; }
  void setCodeType(bool decode) { codeType_ = decode; }

  // What the messages call the input: the message the text came from when
  // the input is a work file of the caller's; empty: InputFileName.
  const std::string& SourceName() const { return sourceName_; }
  void setSourceName(std::string name) { sourceName_ = std::move(name); }

  // Asked with the output's path when something already stands under its
  // name: the output replaces it only on true, and on false the coding ends
  // without a message. Unset, an existing output is replaced (work files).
  // Either way it is replaced only by the complete output, renamed over it.
  using ReplaceQuestion = std::function<bool(const std::string& path)>;
  void setReplaceQuestion(ReplaceQuestion question) { replaceQuestion_ = std::move(question); }

  // Asked with the path a file named by its begin line would take, before
  // anything is written or asked: on false the decoding ends without a
  // message of the coder's (the check tells the user why). Unset, every
  // safe name is written.
  using TargetCheck = std::function<bool(const std::string& path)>;
  void setTargetCheck(TargetCheck check) { targetCheck_ = std::move(check); }

  // Checks the file names, then encodes or decodes under the hourglass.
  // True when the output was written completely. Decoding fails, with a
  // message, when the input holds no data or its data ends early; the
  // output is then neither created nor replaced. An empty file (a begin
  // line followed by the end of its data) decodes to an empty file.
  bool Execute();

  // Base64-decodes InputFileName from its first line into OutputFileName,
  // with no begin line (MIME parts whose lines were copied into a file);
  // input without data lines is an empty file.
  bool DecodeBase64File();

 private:
  bool Encode();
  bool Decode();
  std::string targetFolder() const;
  const std::string& sourceName() const;

  std::string inputFileName_;
  std::string outputFileName_;
  std::string outputDir_;
  int encoding_ = 0;
  bool codeType_ = true;
  std::string sourceName_;
  ReplaceQuestion replaceQuestion_;
  TargetCheck targetCheck_;
};

}  // namespace ov
