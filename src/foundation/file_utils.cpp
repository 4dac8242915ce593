#include "foundation/file_utils.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <system_error>

#include "foundation/log_utils.h"
#include "platform/crypto/md5.h"
#include "platform/engine/file_io.h"
#include "platform/engine/packaged_files.h"
#include "platform/text/utf.h"

namespace orlimet {

namespace fs = std::filesystem;

namespace {

bool IsLocalFile(std::string_view name) {
  std::error_code ec;
  return !name.empty() && fs::is_regular_file(fs::path(name), ec);
}

std::ifstream OpenForReading(const fs::path& path) {
  std::error_code ec;
  if (fs::is_directory(path, ec))
    throw fs::filesystem_error("cannot read a folder as a file", path, std::make_error_code(std::errc::is_a_directory));
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    throw fs::filesystem_error("cannot open file for reading", path,
                               std::error_code(errno ? errno : EIO, std::generic_category()));
  return in;
}

std::string ReadLocal(const fs::path& path) {
  auto in = OpenForReading(path);
  std::error_code ec;
  auto size = fs::file_size(path, ec);
  std::string bytes(ec ? 0 : static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  bytes.resize(static_cast<std::size_t>(in.gcount()));
  // A file that grew since it was measured is read to its end.
  if (in) bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) throw fs::filesystem_error("cannot read file", path, std::make_error_code(std::errc::io_error));
  return bytes;
}

std::string ValidUtf8(std::string_view bytes) {
  if (platform::text::IsValidUtf8(bytes)) return std::string(bytes);
  std::string out;
  for (char32_t c : platform::text::DecodeUtf8(bytes)) out += platform::text::EncodeUtf8(c);
  return out;
}

std::string FromUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    units.push_back(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
  }
  std::string out = platform::text::Utf16ToUtf8(units);
  if (bytes.size() % 2) out += platform::text::EncodeUtf8(0xFFFD);
  return out;
}

std::string FromUtf32(std::string_view bytes, bool bigEndian) {
  std::string out;
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    std::uint32_t v = 0;
    for (int k = 0; k < 4; ++k) {
      auto byte = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(bigEndian ? k : 3 - k)]);
      v = v << 8 | byte;
    }
    out += platform::text::EncodeUtf8(static_cast<char32_t>(v));  // non-scalar values become U+FFFD
  }
  if (bytes.size() % 4) out += platform::text::EncodeUtf8(0xFFFD);
  return out;
}

std::string DecodeText(std::string_view b) {
  auto starts = [&](std::string_view mark) { return b.substr(0, mark.size()) == mark; };
  using namespace std::string_view_literals;
  if (starts("\xEF\xBB\xBF"sv)) return ValidUtf8(b.substr(3));
  if (starts("\xFF\xFE\x00\x00"sv)) return FromUtf32(b.substr(4), false);
  if (starts("\x00\x00\xFE\xFF"sv)) return FromUtf32(b.substr(4), true);
  if (starts("\xFF\xFE"sv)) return FromUtf16(b.substr(2), false);
  if (starts("\xFE\xFF"sv)) return FromUtf16(b.substr(2), true);
  return ValidUtf8(b);
}

}  // namespace

std::optional<std::string> FileUtils::ReadFileByBytes(std::string_view name) {
  if (IsLocalFile(name)) return ReadLocal(fs::path(name));
  auto bytes = platform::engine::PackagedFiles::Read(std::string(name));
  if (!bytes || bytes->empty()) return std::nullopt;
  return bytes;
}

std::optional<std::string> FileUtils::ReadFileByBytesFromLocal(std::string_view fileFullPath) {
  if (!IsLocalFile(fileFullPath)) return std::nullopt;
  return ReadLocal(fs::path(fileFullPath));
}

std::string FileUtils::ReadAllText(std::string_view path) {
  auto bytes = ReadFileByBytes(path);
  if (!bytes) return {};
  return DecodeText(*bytes);
}

std::optional<XmlElement> FileUtils::ReadXMLFile(std::string_view name) {
  try {
    std::string text = ReadAllText(name);
    if (text.empty()) return std::nullopt;
    return XmlElement::Parse(text);
  } catch (const std::exception& e) {
    LogUtils::LogException(std::string(name) + " " + e.what());
    return std::nullopt;
  }
}

std::optional<XmlElement> FileUtils::ReadXMLFile(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return std::nullopt;
  try {
    return XmlElement::Parse(ValidUtf8(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
  } catch (const std::exception& e) {
    LogUtils::LogException(e);
    return std::nullopt;
  }
}

void FileUtils::InternalCopyTo(std::istream& source, std::ostream& destination, long long bufferSize) {
  // A buffer of no bytes would read nothing and report a finished copy.
  if (bufferSize < 1) throw std::invalid_argument("bufferSize must be at least 1");
  std::string buffer(static_cast<std::size_t>(bufferSize), '\0');
  while (true) {
    source.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
    std::streamsize got = source.gcount();
    if (got <= 0) break;
    destination.write(buffer.data(), got);
    if (!destination) throw std::ios_base::failure("cannot write to the destination stream");
  }
  if (source.bad()) throw std::ios_base::failure("cannot read from the source stream");
}

std::optional<std::vector<std::string>> FileUtils::GetDirFileNames(std::string_view dirName) {
  std::error_code ec;
  fs::path dir(dirName);
  if (dirName.empty() || !fs::is_directory(dir, ec)) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.is_directory()) continue;
    std::string name = entry.path().filename().string();
    if (name.size() >= 5 && name.compare(name.size() - 5, 5, ".meta") == 0) continue;
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

void FileUtils::FileDelete(std::string_view fileName) {
  if (fileName.empty()) return;
  fs::path path(fileName);
  std::error_code ec;
  auto status = fs::symlink_status(path, ec);
  if (!fs::exists(status) || fs::is_directory(status)) return;
  fs::remove(path);
}

void FileUtils::Copy(std::string_view srcPath, std::string_view destPath) {
  fs::path dest(destPath);
  if (dest.has_parent_path()) fs::create_directories(dest.parent_path());
  fs::copy_file(fs::path(srcPath), dest, fs::copy_options::overwrite_existing);
}

void FileUtils::FileMove(std::string_view sourceName, std::string_view desName) {
  if (!IsLocalFile(sourceName)) return;
  Copy(sourceName, desName);
  fs::remove(fs::path(sourceName));
}

void FileUtils::WriteAllText(std::string_view path, std::string_view text) {
  platform::engine::WriteFileAtomically(std::string(path), text);
}

void FileUtils::WriteAllBytes(std::string_view path, std::optional<std::string_view> bytes) {
  if (!bytes) return;
  platform::engine::WriteFileAtomically(std::string(path), *bytes);
}

std::string FileUtils::GenMd5Str(std::string_view path) {
  fs::path p(path);
  auto in = OpenForReading(p);
  platform::crypto::Md5Stream md5;
  char buffer[64 * 1024];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0)
    md5.Update(std::string_view(buffer, static_cast<std::size_t>(in.gcount())));
  if (in.bad()) throw fs::filesystem_error("cannot read file", p, std::make_error_code(std::errc::io_error));
  return md5.FinalHex(true);
}

}  // namespace orlimet
