// The varnel-server executable: it reports its port, answers on it and stops cleanly.
#include <gtest/gtest.h>

#include "engine/net/asio.h"
#include "tests/server_process.h"

namespace {

namespace beast = boost::beast;
namespace net = boost::asio;

TEST(VarnelServer, ListensOnReportedPortAndStopsOnSigterm) {
  varnel::testing::ServerProcess server;
  ASSERT_NE(server.port(), 0);
  net::io_context ioc;
  beast::tcp_stream stream(ioc);
  stream.connect(net::ip::tcp::endpoint(net::ip::make_address("127.0.0.1"), server.port()));
  beast::http::request<beast::http::string_body> req(beast::http::verb::get, "/v1/health", 11);
  req.set(beast::http::field::host, "127.0.0.1");
  beast::http::write(stream, req);
  beast::flat_buffer buffer;
  beast::http::response<beast::http::string_body> res;
  beast::http::read(stream, buffer, res);
  EXPECT_EQ(res.result_int(), 200);
  stream.close();
  EXPECT_EQ(server.Stop(), 0);
}

}  // namespace
