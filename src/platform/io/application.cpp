/*
 * Turns the user's locale into an English language name and opens web pages by starting an outside
 * program. OpenURL passes an address that IsWebAddress accepts to launcher_, which is Spawn until
 * SetLauncher replaces it. Spawn notes each process it starts in children_, and OnFrame has Reap
 * collect the ended ones in the Late phase, without blocking the frame.
 */
#include "platform/io/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/core/log.h"

extern char** environ;

namespace keystride {
namespace {

struct LanguageCode {
  std::string_view code;
  std::string_view name;
};

// Codes are lowercase because they are compared with a lowered locale. Several may share a name:
// nb, nn and no all give Norwegian.
constexpr LanguageCode kLanguages[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},    {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"ca", "Catalan"},    {"cs", "Czech"},     {"da", "Danish"},     {"de", "German"},
    {"el", "Greek"},      {"en", "English"},   {"es", "Spanish"},    {"et", "Estonian"},
    {"eu", "Basque"},     {"fi", "Finnish"},   {"fo", "Faroese"},    {"fr", "French"},
    {"he", "Hebrew"},     {"hu", "Hungarian"}, {"id", "Indonesian"}, {"is", "Icelandic"},
    {"it", "Italian"},    {"ja", "Japanese"},  {"ko", "Korean"},     {"lt", "Lithuanian"},
    {"lv", "Latvian"},    {"nb", "Norwegian"}, {"nl", "Dutch"},      {"nn", "Norwegian"},
    {"no", "Norwegian"},  {"pl", "Polish"},    {"pt", "Portuguese"}, {"ro", "Romanian"},
    {"ru", "Russian"},    {"sk", "Slovak"},    {"sl", "Slovenian"},  {"sr", "SerboCroatian"},
    {"sv", "Swedish"},    {"th", "Thai"},      {"tr", "Turkish"},    {"uk", "Ukrainian"},
    {"vi", "Vietnamese"},
};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Expects what follows "zh", lowered and with underscores. A script counts anywhere but a
// territory only at the start, so "_hans_hk" is Simplified; a bare "zh" stays "Chinese".
std::string ChineseOf(const std::string& rest) {
  if (rest.find("hant") != std::string::npos || rest.starts_with("_tw") ||
      rest.starts_with("_hk") || rest.starts_with("_mo")) {
    return "ChineseTraditional";
  }
  if (rest.find("hans") != std::string::npos || rest.starts_with("_cn") ||
      rest.starts_with("_sg")) {
    return "ChineseSimplified";
  }
  return "Chinese";
}

}  // namespace

Application::Application(Engine& engine)
    : engine_(engine),
      launcher_([this](const std::vector<std::string>& argv) { return Spawn(argv); }) {}

Application::~Application() {
  // One last pass that does not block: programs still running are neither waited for nor stopped.
  Reap();
}

std::string Application::platform() {
#if defined(__ANDROID__)
  return "Android";
#elif defined(__EMSCRIPTEN__)
  return "Web";
#elif defined(_WIN32)
  return "Windows";
#elif defined(__APPLE__)
  return "macOS";
#else
  return "Linux";
#endif
}

std::string Application::systemLanguage() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // The first variable that is not empty decides, even if its language is unknown: LC_ALL=C
    // gives "Unknown" whatever LANG says.
    if (value && *value) return LanguageOfLocale(value);
  }
  return "Unknown";
}

std::string Application::LanguageOfLocale(std::string_view locale) {
  // language[_territory][.codeset][@modifier], or a tag such as zh-Hant-TW.
  std::string text = Lower(locale);
  // With one separator, tags and locale names split alike: zh-Hant-TW becomes zh_hant_tw, cut into
  // "zh" and "_hant_tw".
  std::replace(text.begin(), text.end(), '-', '_');
  const size_t end = text.find_first_of("_.@");
  const std::string code = text.substr(0, end);
  const std::string rest = end == std::string::npos ? "" : text.substr(end);
  if (code == "zh") return ChineseOf(rest);
  for (const LanguageCode& entry : kLanguages) {
    if (entry.code == code) return std::string(entry.name);
  }
  return "Unknown";
}

bool Application::IsWebAddress(std::string_view url) {
  const std::string lower = Lower(url.substr(0, 8));
  // The length of the matched prefix, which is also the index of the host's first character; 0
  // when neither matched.
  const size_t scheme = lower.starts_with("https://") ? 8 : lower.starts_with("http://") ? 7 : 0;
  if (scheme == 0 || url.size() == scheme) return false;
  if (url[scheme] == '/' || url[scheme] == '?' || url[scheme] == '#') return false;  // no host
  return std::none_of(url.begin(), url.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u <= 0x20 || u == 0x7f;
  });
}

bool Application::OpenURL(std::string_view url) {
  if (!IsWebAddress(url)) {
    Log::Warning("Not opening \"" + std::string(url) + "\": only http and https addresses open");
    return false;
  }
  return launcher_({"xdg-open", std::string(url)});
}

bool Application::Spawn(const std::vector<std::string>& argv) {
#ifdef __EMSCRIPTEN__
  // A page has no processes; the web backend installs a launcher of its own.
  Log::Warning("Cannot start " + argv[0]);
  return false;
#else
  // posix_spawnp takes pointers to mutable strings, ended by a null pointer. They point into
  // `copies`, which must stay unchanged until the call returns.
  std::vector<char*> args;
  std::vector<std::string> copies = argv;
  for (std::string& arg : copies) args.push_back(arg.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ);
  if (failed != 0) {
    Log::Warning("Cannot start " + argv[0]);
    return false;
  }
  children_.push_back(pid);
  return true;
#endif
}

void Application::Reap() {
  // waitpid gives 0 while a child still runs, so only those stay listed. An ended child's id, or
  // -1 for one that cannot be waited for, drops the entry.
  std::erase_if(children_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
}

void Application::OnFrame(FramePhase phase) {
  if (phase == FramePhase::Late && !children_.empty()) Reap();
}

}  // namespace keystride
