/*
 * Gives the prompt's virtual destructor its single out-of-line definition.
 */
#include "net/JobFailurePrompt.h"

namespace Net {

JobFailurePrompt::~JobFailurePrompt() = default;

}  // namespace Net
