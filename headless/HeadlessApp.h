#pragma once
// `globe --headless [--data-dir DIR] [--screen WxH] [--frames N] [--script FILE]`: the app without a
// window. It opens "Start" and runs frames of 1/60 s of game time, driven by a scenario script when
// one is given.
#include <ostream>
#include <string>

struct HeadlessOptions {
    std::string dataDir;  // empty: the default persistent data folder
    int width = 1280;
    int height = 720;
    int frames = -1;  // -1: until the script ends, or until the app quits
    std::string script;
    bool verbose = false;
};

// Parses the command line; false with `error` for an option it cannot read. Options it does not
// know (service addresses, front end options) are left for others.
bool ParseHeadlessOptions(int argc, char** argv, HeadlessOptions& out, std::string& error);

// A whole number, all of `s`.
bool ParseWholeNumber(const std::string& s, int& out);

// The script file's text (nothing for an empty path); false, with a message on `err`, when it
// cannot be read.
bool ReadScriptFile(const std::string& path, std::string& text, std::ostream& err);

// Runs the headless app; returns the process exit code.
int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err);
