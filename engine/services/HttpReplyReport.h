#pragma once
// What every HttpClient backend does with a reply it delivers: a failure is logged (an
// error when the reply itself was bad, such as a body over the bound) and the reply is
// traced as an "http" event.
namespace engine {

struct HttpResponse;
class Trace;

void reportHttpReply(Trace* trace, const HttpResponse& response, bool badReply);  // trace may be null

}  // namespace engine
