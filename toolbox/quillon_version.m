function [text, numbers] = quillon_version()
%quillon_version  The version of Quillon, as text and as numbers.
%
%   text = quillon_version()
%   [text, numbers] = quillon_version()
%   text is the release, such as '0.6.0'; numbers is [major minor patch],
%   so that a script can require a release:
%     [~, v] = quillon_version(); assert(v(1) > 0 || v(2) >= 2)
%   The Octave package (pkg list), the C++ package (QUILLON_VERSION_STRING in
%   <quillon/version.h>, and find_package(Quillon)) and this function give
%   the same version; the changes of each release are in the NEWS file
%   (in Octave: news quillon).
%
%   Example:
%     [text, numbers] = quillon_version();
%     isequal(sprintf('%d.%d.%d', numbers), text)   % true
%
%   See also quillon_graph, quillon_build.
  text = '0.6.0';
  numbers = sscanf(text, '%d.%d.%d').';
end
