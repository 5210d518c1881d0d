"""Which build of the programs the benchmarks run by default."""
import os

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def default_build():
    """The shipped flavour (release-pgo) when it has been built, else release."""
    shipped = os.path.join(REPO, 'build', 'release-pgo')
    if os.path.exists(os.path.join(shipped, 'bin', 'tavrel-render')):
        return shipped
    return os.path.join(REPO, 'build', 'release')
