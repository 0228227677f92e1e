#include "net/RequestSpec.h"

namespace Net {

QByteArray methodVerb(Method method)
{
    switch (method) {
    case Method::GET: return "GET";
    case Method::POST: return "POST";
    case Method::PUT: return "PUT";
    case Method::PATCH: return "PATCH";
    case Method::DELETE: return "DELETE";
    case Method::HEAD: return "HEAD";
    case Method::OPTIONS: return "OPTIONS";
    case Method::CONNECT: return "CONNECT";
    case Method::TRACE: return "TRACE";
    }
    return "GET";
}

}  // namespace Net
