#pragma once
// The one way into Asio and Beast. Boost 1.74's Asio under C++20 uses std::exchange without
// including <utility>, so it must come first.
// clang-format off
#include <utility>
#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
// clang-format on
