// The serial device map beyond the virtual COM ports: every port of every
// serial driver, for ports that the operator names by pattern.
#pragma once

#include <string>
#include <vector>

// Replaces sl with the port name of every value of the serial device map, in
// enumeration order; a missing map gives an empty list.
void getEverySerialPort(std::vector<std::string>& sl);
