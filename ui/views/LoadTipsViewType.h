#pragma once
// The modes of the download and network dialog ("loadingTipsView", LoadingTips). Openers pass the
// mode and a download size: UIManager::OpenNormalPanel("loadingTipsView", UILayer::UITip,
// {LoadTipsViewType::StoreUpdate, 0}). The numbers are what other layers pass as plain ints.
#include <cstdint>

enum class LoadTipsViewType : int32_t {
  None = 0,
  StoreUpdate = 1,
  ChapterUpdate = 2,
  ChapterEndUpdate = 3,
  ChapterUpdateByConfirm = 4,
  RemoteServerUnreachable = 5,
  NetworkWeakness = 6,
  NetworkNotConnected = 7,
  NetworkErrorInLogin = 8,
  NetworkErrorInChapterEnd = 9,
  NetworkErrorInLoginDownloadChapter = 10,
  NetworkErrorInChapterEndShowAD = 11,
  // The content tables could not be read; the third argument is the message naming the file, row
  // and key. Its texts are the code's own: the language table may be the one that failed.
  TableReadError = 12,
};
