// The liveness check of interop server ports: a connection to the loopback interface.
#include <arpa/inet.h>
#include <kora/interop_port_check.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

bool INTEROP_check_if_server_port_is_valid(long port) {
  if (port <= 0 || port > 65535) return false;
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool served = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return served;
}
