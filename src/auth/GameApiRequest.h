#pragma once

#include "net/Request.h"

#include <QString>

// A request to the game services API with the account's bearer token; its
// reply body is kept for gameApiFailure.
Net::Request::Ptr makeGameApiRequest(Net::RequestSpec spec, const QString& token);

// Why such a request failed, in plain words for a message: the service's own
// "errorMessage" when its answer has one, else the transfer's error. Plain
// text of at most a few lines, without control characters.
QString gameApiFailure(const Net::Request& request);
