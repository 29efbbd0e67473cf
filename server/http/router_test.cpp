/*
 * Checks the router through its public calls alone: which status Dispatch gives, how header names
 * are matched, and when a memory answer takes the place of the handler. Each test builds its own
 * router or request, so none depends on another.
 */
#include "server/http/router.h"

#include <gtest/gtest.h>

using server::http::Request;
using server::http::Response;
using server::http::Router;

TEST(Router, DispatchesByMethodAndPath) {
  Router router;
  router.Add("GET", "/v1/time", [](const Request&) { return Response::Json(200, "{}"); });
  router.Add("POST", "/v1/login", [](const Request& r) { return Response::Json(201, r.body); });

  struct Case {
    const char* method;
    const char* path;
    int status;
  };
  // The third case has a known path under the wrong method, hence 405; the fourth path is not
  // registered at all, hence 404.
  for (Case c : {Case{"GET", "/v1/time", 200}, Case{"POST", "/v1/login", 201},
                 Case{"POST", "/v1/time", 405}, Case{"GET", "/v1/nothing", 404}}) {
    Request req;
    req.method = c.method;
    req.path = c.path;
    EXPECT_EQ(router.Dispatch(req).status, c.status) << c.method << " " << c.path;
  }
}

TEST(Router, HeaderLookupIgnoresCase) {
  Request req;
  req.headers["x-session-ticket"] = "abc";
  EXPECT_EQ(req.Header("X-Session-Ticket"), "abc");
  EXPECT_EQ(req.Header("missing"), "");
}

TEST(Router, AMemoryAnswerIsGivenOnlyWhereTheRouteHasOne) {
  Router router;
  // Counts handler runs, so the end of the test can show that asking for a memory answer did not
  // start the handler.
  int handled = 0;
  router.Add(
      "POST", "/v1/board",
      [&](const Request&) {
        ++handled;
        return Response::Json(200, "from the handler");
      },
      [](const Request& r) -> std::optional<Response> {
        if (r.body != "cached") return std::nullopt;
        return Response::Json(200, "from memory");
      });
  router.Add("POST", "/v1/login", [](const Request&) { return Response::Json(200, "{}"); });

  Request req;
  req.method = "POST";
  req.path = "/v1/board";
  req.body = "cached";
  EXPECT_EQ(router.AnswerFromMemory(req)->body, "from memory");
  req.body = "other";
  EXPECT_FALSE(router.AnswerFromMemory(req));
  EXPECT_TRUE(router.MayBlock(req)) << "a miss goes to the workers";
  EXPECT_EQ(router.Dispatch(req).body, "from the handler");
  // This route was added without a memory path, so the answer is empty whatever the body says.
  req.path = "/v1/login";
  EXPECT_FALSE(router.AnswerFromMemory(req));
  req.method = "GET";
  req.path = "/v1/board";
  // The body is one the memory path would accept, which leaves the method as the only reason for
  // the miss.
  req.body = "cached";
  EXPECT_FALSE(router.AnswerFromMemory(req)) << "another method";
  EXPECT_EQ(handled, 1);
}
