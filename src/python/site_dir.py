"""Prints the folder under an install prefix where this Python finds modules."""
import os
import site
import sys
import sysconfig

prefix = os.path.realpath(sys.argv[1])
if os.path.realpath(site.getuserbase()) == prefix:
    print(site.getusersitepackages())
else:
    under = [p for p in sys.path
             if p.endswith(("site-packages", "dist-packages"))
             and os.path.realpath(p).startswith(prefix + os.sep)]
    scheme = {"base": prefix, "platbase": prefix}
    print(under[0] if under else sysconfig.get_path("platlib", "posix_prefix", vars=scheme))
