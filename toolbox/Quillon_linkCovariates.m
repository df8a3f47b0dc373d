function varargout = Quillon_linkCovariates(varargin)
%Quillon_linkCovariates  Edge features from node features, first end then second end.
%
%   edgeFeatures = Quillon_linkCovariates(nodeFeatures, edgeEnds)
%   builds, for every instance and every edge, the edge's feature vector: the
%   features of the edge's first end followed by those of its second end.
%
%   Arguments
%     nodeFeatures  double, nInstances x nNodeFeatures x nNodes (a matrix is
%                   taken as one node). Real and full.
%     edgeEnds      int32, nEdges x 2: row e holds the two end nodes of edge e,
%                   numbered 1..nNodes. Without edges any empty int32 array,
%                   int32([]) included.
%
%   Result
%     edgeFeatures  double, nInstances x 2*nNodeFeatures x nEdges: entry
%                   (i, f, e) is nodeFeatures(i, f, edgeEnds(e, 1)) and entry
%                   (i, nNodeFeatures + f, e) is nodeFeatures(i, f, edgeEnds(e, 2)).
%                   This is the layout that Quillon_condLikCurv expects of its
%                   edgeFeatures argument.
%
%   Arguments are left as they were
%     No argument changes: edgeEnds is read, never written, so one array (a
%     variable, a struct field such as G.edgeEnds, a constant in code) serves
%     any number of calls, and a second call with it gives the same result.
%
%   Errors (identifier Quillon:invalidArgument)
%     Two input arguments and at most one output; nodeFeatures a real full
%     double array of at most 3 dimensions; edgeEnds a real int32 matrix with
%     two columns whose entries lie in 1..nNodes, checked even when there are
%     no instances or no features (Quillon:tooLarge when 2*nEdges passes 32
%     bits). A message about a class names the class passed.
%
%   Example:
%     nodeFeatures = reshape([11 12 21 22 31 32], 1, 2, 3);
%     edgeEnds = int32([1 2; 2 3]);
%     e = Quillon_linkCovariates(nodeFeatures, edgeEnds);
%     squeeze(e)'      % [11 12 21 22; 21 22 31 32]; edgeEnds is still [1 2; 2 3]
%
%   See also Quillon_condLikCurv, Quillon_chainDraw.
  quillon_notBuilt(mfilename('fullpath'));
