#pragma once

#include <string>
#include <string_view>

// Every shell command the system shows to the user (reinstall commands of
// project artefacts, package-manager commands) is text a user may paste into a
// terminal. A folder name can hold quotes, "$(...)" or backticks, so a path is
// never put into such a command as it is: it always goes through
// `shellQuoted`, which makes the shell read it back as exactly that one word.
namespace vorlo {

// The POSIX single-quoted form of `text`: the whole text in single quotes, each
// single quote inside written as '\'' (close, escaped quote, reopen). The
// shell performs no expansion inside single quotes, so the result always reads
// back as the original text, as one word. The empty text gives ''.
std::string shellQuoted(std::string_view text);

// `commandTemplate` with every "{root}" replaced by `shellQuoted(rootPath)`.
// Templates hold the placeholder bare: "cd {root} && cargo build".
std::string fillingRootTemplate(std::string_view commandTemplate, std::string_view rootPath);

// "cd <quoted folder> && <tail>": the form of every command that runs a tool
// inside one folder.
std::string commandInFolder(std::string_view folderPath, std::string_view tail);

}  // namespace vorlo
