/*
 * Turns the asset check into a console command: the arguments are settled first, then the folder,
 * and only then does content::CheckAssets run. Its problem lines go to `out` while usage errors
 * and the problem count go to `err`, so the list can be piped by itself.
 */
#include "app/check_assets_command.h"

#include <filesystem>
#include <system_error>

#include "content/game_content.h"

namespace tramvolta::app {

int RunCheckAssets(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() > 1 || (args.size() == 1 && (args[0].empty() || args[0][0] == '-'))) {
    err << "tramvolta: usage: tramvolta check-assets [DIR]\n";
    return 2;
  }
  const std::filesystem::path dir =
      args.empty() ? content::DefaultAssetsDir() : std::filesystem::path(args[0]);
  // With an error code is_directory returns false instead of throwing, so an unreadable path ends
  // in the same message as a missing one.
  std::error_code error;
  if (!std::filesystem::is_directory(dir, error)) {
    err << "tramvolta: check-assets: " << dir.string() << " is not a folder\n";
    return 2;
  }
  std::size_t files = 0;
  const std::vector<std::string> problems = content::CheckAssets(dir, &files);
  for (const std::string& line : problems)
    out << line << '\n';
  if (!problems.empty()) {
    err << "tramvolta: check-assets: " << problems.size()
        << (problems.size() == 1 ? " problem" : " problems") << " in " << dir.string() << '\n';
    return 1;
  }
  out << "check-assets: " << files << (files == 1 ? " file" : " files") << " in " << dir.string()
      << ", all good\n";
  return 0;
}

}  // namespace tramvolta::app
