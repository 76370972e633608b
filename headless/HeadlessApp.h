#pragma once
// `globe --headless [--data-dir DIR] [--screen WxH] [--frames N] [--script FILE]`: the app without a
// window. It opens "Start" and runs frames of 1/60 s of game time, driven by a scenario script when
// one is given.
#include <ostream>
#include <string>

#include "platform/scenario/FrontEnd.h"

using HeadlessOptions = FrontEndOptions;

// Parses the command line; false with `error` for an option it cannot read. Options it does not
// know (service addresses, front end options) are left for others.
bool ParseHeadlessOptions(int argc, char** argv, HeadlessOptions& out, std::string& error);

// Runs the headless app; returns the process exit code.
int RunHeadless(const HeadlessOptions& options, std::ostream& out, std::ostream& err);
