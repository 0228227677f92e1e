#pragma once

#include "net/Request.h"
#include "net/RpcSink.h"

#include <utility>

namespace Net::RPC {

template <typename T>
struct CallSpec {
    Method method = Method::GET;
    QUrl url;
    RequestBody body;
    int options = 0;
    QString objectName;
    typename Sink<T>::Parser parser;
};

// A request whose body is parsed into a T. Every call waits on HTTP 429 and
// carries the platform API headers. An invalid URL or a missing parser gives
// an empty handle and a null result.
template <typename T>
std::pair<Request::Ptr, T*> makeCall(CallSpec<T> spec)
{
    if (!spec.url.isValid() || !spec.parser)
        return { Request::Ptr(), nullptr };
    auto request = Request::make({ spec.method, spec.url, spec.body,
                                   spec.options | Request::RetryOnRateLimit | Request::ApiHeaders, spec.objectName });
    auto sink = std::make_unique<Sink<T>>(std::move(spec.parser));
    T* result = sink->resultPtr();
    request->setSink(std::move(sink));
    return { request, result };
}

}  // namespace Net::RPC
