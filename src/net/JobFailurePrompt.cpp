#include "net/JobFailurePrompt.h"

#include <atomic>

namespace Net {

namespace {
std::atomic<JobFailurePrompt*> g_prompt{ nullptr };
}

JobFailurePrompt::~JobFailurePrompt()
{
    JobFailurePrompt* self = this;
    g_prompt.compare_exchange_strong(self, nullptr);
}

void JobFailurePrompt::install(JobFailurePrompt* prompt)
{
    g_prompt = prompt;
}

JobFailurePrompt* JobFailurePrompt::installed()
{
    return g_prompt.load();
}

}  // namespace Net
