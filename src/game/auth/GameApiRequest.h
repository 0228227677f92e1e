#pragma once

#include "net/Request.h"

#include <QString>

// A request to the game services API with the account's bearer token; its reply body is kept but unused.
Net::Request::Ptr makeGameApiRequest(Net::RequestSpec spec, const QString& token);
