#pragma once

#include <string>

// Whether something is at a path. For a symbolic link the two questions have
// different answers, and in a tool that deletes things the difference matters:
// a dangling link is an item that can be moved to the Trash, yet it points at
// nothing that could be measured, opened or reported as present.
namespace vorlo {

// The item itself: anything at the path, a symbolic link included, whether or
// not it leads anywhere (lstat). Components before the last are still followed.
bool itemExists(const std::string& path);

// What the path leads to: true only when every link on the way resolves to an
// existing item (stat). A dangling link or a loop of links gives false.
bool targetExists(const std::string& path);

// The same two questions for a folder: the item at the path is itself a
// folder (a link to one is not), or the path leads to a folder through links.
bool itemIsFolder(const std::string& path);
bool targetIsFolder(const std::string& path);

// The item at the path is itself a symbolic link (leading anywhere or nowhere).
bool itemIsLink(const std::string& path);

}  // namespace vorlo
