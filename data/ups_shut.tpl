#!/bin/sh
# ups_shut.scr - the shutdown script of this computer.
#
# Korvanix runs it as root, without arguments, when the UPS battery is about to
# run out (or a job or a schedule asks for a system shutdown): after it has
# sent the UPS-off commands, it runs this script and waits 30 seconds for the
# computer to go down. If the computer is still up after that and the reason
# holds, the daemon runs the script again.
#
# What it must do:
#   - stop whatever needs stopping cleanly first (add your own lines below,
#     above the shutdown line), each quickly: the UPS will not wait;
#   - end by shutting the computer down.
#
# It must stay executable (chmod 750 ups_shut.scr). A script that cannot be
# started or ends with an error is written to the event log (event.log).
#
# Your own lines here.

# The one line that shuts a Linux computer down:
/sbin/shutdown -h now "UPS battery running out"
