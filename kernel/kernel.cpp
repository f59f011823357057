/*
 * Sets up a run's Kernel, which refers to the console and screen table without owning them, and
 * opens and closes its numbered files.
 */
#include "kernel/kernel.h"

namespace kernel {

Kernel::Kernel(platform::Session& session, const ScreenTable& table, Variant v)
    : con(session.console),
      dataDir(session.dataDir),
      writeFaults(session.writeFaults),
      printerCommand(session.printerCommand),
      screenTable(table),
      variant(v) {}

platform::WriteResult Kernel::OpenFile(int n, std::string_view name, int recordLength) {
  return File(n).Open(dataDir, name, recordLength, writeFaults);
}

void Kernel::CloseAll() {
  for (auto& f : files) f.Close();
}

}  // namespace kernel
