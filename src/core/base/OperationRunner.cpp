#include "core/base/OperationRunner.h"

#include <system_error>

namespace tarvik {

COperationRunner::COperationRunner(std::unique_ptr<CLongRunOperation> operation) : m_operation(std::move(operation)) {}

COperationRunner::~COperationRunner() {
  if (m_worker.joinable()) {
    Cancel();
    m_worker.join();
  }
}

bool COperationRunner::Start() {
  if (m_started || !m_operation) return false;
  m_started = true;
  try {
    m_worker = std::thread([this] {
      const int result = m_operation->Run(&m_event);
      m_result.store(result);
      m_finished.store(true);
      m_finishedNotifier.Notify(result);
    });
  } catch (const std::system_error&) {
    return false;  // no thread: the result stays 0
  }
  return true;
}

void COperationRunner::Cancel() {
  // The event is set here as well: the operation may not have taken it yet.
  m_event.Set();
  if (m_operation) m_operation->Cancel();
}

int COperationRunner::Wait() {
  if (m_worker.joinable()) m_worker.join();
  return m_result.load();
}

int COperationRunner::RunAndWait() {
  if (!Start()) return 0;
  return Wait();
}

std::unique_ptr<CLongRunOperation> COperationRunner::Release() {
  Wait();
  return std::move(m_operation);
}

}  // namespace tarvik
