namespace pebble {}
