// A kernel on a virtual console and a fresh data directory, for the tests of
// the kernel routines.
#pragma once

#include <string_view>

#include "kernel/kernel.h"
#include "kernel/screen.h"
#include "platform/session.h"
#include "platform/virtual_console.h"
#include "platform/write_faults.h"
#include "tests/support/temp_dir.h"

namespace kerneltest {

struct KernelFixture {
  explicit KernelFixture(kernel::Variant variant = kernel::Variant::B,
                         kernel::ScreenTable screens = {})
      : table(std::move(screens)), k(session, table, variant) {
    kernel::SetFunctionKeys(k);
  }

  // Adds keys to the script.
  KernelFixture& Keys(std::string_view script) {
    vc.AddKeys(script);
    return *this;
  }
  int CursorRow() const { return vc.Screen().CursorRow(); }
  int CursorCol() const { return vc.Screen().CursorCol(); }

  testsupport::TempDir dir;
  platform::VirtualConsole vc;
  // The writes the session's file system refuses (none until a test says).
  platform::WriteFaults faults;
  platform::Session session{.console = vc, .dataDir = dir.path(), .writeFaults = &faults};
  kernel::ScreenTable table;
  kernel::Kernel k;
};

}  // namespace kerneltest
