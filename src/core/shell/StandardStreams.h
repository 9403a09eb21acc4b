#pragma once

namespace tarvik {

// Makes the process safe to print from, whatever it was started with; main
// calls it before anything opens a descriptor.
// - Descriptors 0, 1 and 2 that are closed are opened on /dev/null. Otherwise
//   the first descriptor the program opens (an eventfd, a serial port, a
//   file being copied) would take the place of standard output, and every
//   text printed would be written into it.
// - SIGPIPE is ignored: a write to a pipe whose reader went away fails with
//   EPIPE, which the console output drops, instead of ending the run.
// False when a closed descriptor could not be opened.
bool PrepareStandardStreams();

}  // namespace tarvik
