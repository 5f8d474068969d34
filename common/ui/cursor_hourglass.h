#pragma once

// The wait cursor for as long as the object lives. Made as a local at the start of a long command, so the cursor
// comes back also when the command ends by an error. Objects nest: Qt keeps the override cursors as a stack.
class TCursorHourGlass
{
public:
    TCursorHourGlass();
    ~TCursorHourGlass();

    TCursorHourGlass(const TCursorHourGlass &) = delete;
    TCursorHourGlass &operator=(const TCursorHourGlass &) = delete;
};
